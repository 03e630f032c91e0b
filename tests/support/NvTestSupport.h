// What the tests of every module share: their folders, the registry store, the test drivers.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

namespace nvtest {

// The folder of test drivers below the program folder (OpenModulePath takes it as it is).
inline constexpr const char* kTestDriverFolder = "testdrv/DataDrv";

// $NV_TEST_ROOT, which CTest sets for each test program (created when missing). When it is unset
// the test fails with a message saying so and goes on below the system's temporary folder.
std::filesystem::path TestRoot();
// A folder of the running test alone, below TestRoot(): emptied on the test's first call.
std::filesystem::path TestFolder();
// The folder of the running program (bin/ of the build).
std::filesystem::path ProgramFolder();

// Maps TestDrv.so and TestDrvRO.so for the rest of the process. Their in-memory servers are built
// once; unloading them would hide those objects from the leak checker, so tests undo their
// changes instead.
void KeepTestDriversLoaded();

// Runs body in a child process (as another program would run) and gives its exit code; 128 plus the
// signal's number when a signal ended it, as a shell tells it.
int RunInChild(const std::function<int()>& body);

// What a command wrote on its standard output, and how it ended: its exit code, 128 plus the
// signal's number when a signal ended it, -1 when it could not be started.
struct CommandResult {
  std::string output;
  int exitCode = -1;
};
// Runs command with the shell (redirections and quotes as sh reads them) and waits for its end.
CommandResult RunCommand(const std::string& command);

// Points the registry store (NV_REGISTRY_PATH) at a fresh file of the test for the object's life.
class TestRegistry {
 public:
  // file: below TestFolder(); its folder need not exist.
  explicit TestRegistry(const std::string& file = "registry.db");
  ~TestRegistry();
  TestRegistry(const TestRegistry&) = delete;
  TestRegistry& operator=(const TestRegistry&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace nvtest
