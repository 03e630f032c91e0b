/*
 * Supplies the paths and process helpers the test programs share. TestRoot comes from
 * NV_TEST_ROOT, TestFolder places one folder per running test below it, and the program folder is
 * read from /proc/self/exe. The other helpers load the test drivers, run a body in a forked child,
 * run a shell command and keep its output, and point NV_REGISTRY_PATH at a file of the test.
 */
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

namespace fs = std::filesystem;

namespace nvtest {

fs::path TestRoot() {
  const char* root = std::getenv("NV_TEST_ROOT");
  fs::path folder;
  if (root && *root) {
    folder = root;
  } else {
    ADD_FAILURE() << "NV_TEST_ROOT is not set: run the tests through ctest (tools/test.sh), or set it to a "
                     "folder for their files";
    // The process id keeps the fallback roots of different runs apart.
    folder = fs::temp_directory_path() / ("nv-test-root-" + std::to_string(getpid()));
  }
  fs::create_directories(folder);
  return folder;
}

fs::path TestFolder() {
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test ? std::string(test->test_suite_name()) + "." + test->name() : "outside-tests";
  for (char& c : name)
    if (c == '/') c = '_';  // parameterised names
  const fs::path folder = TestRoot() / name;
  // Holds only the name emptied last, so repeated calls in one test keep its files while the next
  // test starts empty. A name that comes back after another test's name is emptied again.
  static std::string fresh;  // the test whose folder was emptied last
  if (fresh != name) {
    fs::remove_all(folder);
    fresh = name;
  }
  fs::create_directories(folder);
  return folder;
}

fs::path ProgramFolder() { return fs::read_symlink("/proc/self/exe").parent_path(); }

void KeepTestDriversLoaded() {
  for (const char* module : {"TestDrv.so", "TestDrvRO.so"}) {
    const fs::path path = ProgramFolder() / kTestDriverFolder / module;
    if (!dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) ADD_FAILURE() << "cannot load " << path << ": " << dlerror();
  }
}

int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  // _exit skips the parent's atexit handlers and static destructors in the child.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  // A SIGTERM, for example, gives 128 + 15 = 143.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

CommandResult RunCommand(const std::string& command) {
  CommandResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) result.output.append(buffer, got);
  const int status = pclose(pipe);
  if (status != -1) result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

TestRegistry::TestRegistry(const std::string& file) : path_(TestFolder() / file) {
  fs::remove(path_);
  setenv("NV_REGISTRY_PATH", path_.c_str(), 1);
}

TestRegistry::~TestRegistry() { unsetenv("NV_REGISTRY_PATH"); }

}  // namespace nvtest
