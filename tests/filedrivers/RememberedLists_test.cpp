// The lists of databases that the Access and MetaStock drivers remember, with programs that run
// side by side or end without opening the driver's server.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"

namespace fs = std::filesystem;

namespace {

// Runs body as a program of its own (a child process loading the driver there); 0 when it succeeds.
int Program(const std::function<bool()>& body) {
  return nvtest::RunInChild([&] { return body() ? 0 : 1; });
}

// The databases a fresh run of the driver lists after OpenServer.
std::set<std::string> Remembered(const char* driver, const char* server) {
  int pipe_[2];
  EXPECT_EQ(pipe(pipe_), 0);
  const int code = Program([&] {
    if (OpenModule(driver) != 1 || OpenServer(server) != 1) return false;
    std::string names;
    char name[300];
    for (int i = 0; i < NumDatabases(server); ++i)
      if (GetDatabaseName(server, i, name, sizeof name)) names += std::string(name) + '\n';
    return write(pipe_[1], names.data(), names.size()) == ssize_t(names.size());
  });
  close(pipe_[1]);
  std::string text;
  char buffer[512];
  for (ssize_t n; (n = read(pipe_[0], buffer, sizeof buffer)) > 0;) text.append(buffer, std::size_t(n));
  close(pipe_[0]);
  EXPECT_EQ(code, 0);
  std::set<std::string> names;
  for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
    names.insert(text.substr(start, end - start));
  return names;
}

class RememberedLists : public ::testing::Test {
 protected:
  const fs::path folder_ = nvtest::TestFolder();
  nvtest::TestRegistry registry_;
};

// Two programs create a file each while both run; the one that ends last keeps the other's.
TEST_F(RememberedLists, TwoProgramsBothKeepTheirAccessFiles) {
  const std::string first = (folder_ / "first.mdb").string(), second = (folder_ / "second.mdb").string();
  int go[2], created[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(created), 0);
  const pid_t running = fork();
  if (running == 0) {
    const bool made = OpenModule(ACCESS_DRIVER) == 1 && OpenServer("MS Access") == 1 &&
                      CreateDatabase("MS Access", first.c_str()) == 1;
    char byte = made ? 'y' : 'n';
    [[maybe_unused]] auto n = write(created[1], &byte, 1);
    n = read(go[0], &byte, 1);  // the other program comes and goes meanwhile
    CloseServer("MS Access");
    CloseModule(nullptr);
    _exit(made ? 0 : 1);
  }
  char byte = 0;
  ASSERT_EQ(read(created[0], &byte, 1), 1);
  EXPECT_EQ(byte, 'y');
  EXPECT_EQ(Program([&] {
              const bool made = OpenModule(ACCESS_DRIVER) == 1 && OpenServer("MS Access") == 1 &&
                                CreateDatabase("MS Access", second.c_str()) == 1;
              CloseServer("MS Access");
              CloseModule(nullptr);
              return made;
            }),
            0);
  ASSERT_EQ(write(go[1], "g", 1), 1);
  int status = 0;
  waitpid(running, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_EQ(Remembered(ACCESS_DRIVER, "MS Access"), (std::set<std::string>{first, second}));
}

// A registered MetaStock folder stays listed through a run that closes the server without ever
// opening it, as the workbench does at exit.
TEST_F(RememberedLists, ARunThatNeverOpenedMetaStockKeepsItsFolders) {
  const fs::path folder = folder_ / "quotes/";
  fs::create_directories(folder);
  fs::copy(SAMPLE_FOLDER, folder);
  ASSERT_EQ(Program([&] {
              const bool opened = OpenModule(METASTOCK_DRIVER) == 1 && OpenServer("MetaStock") == 1 &&
                                  OpenDatabase("MetaStock", folder.c_str()) == 1;
              CloseServer("MetaStock");
              return opened;
            }),
            0);
  ASSERT_EQ(Program([&] {
              if (OpenModule(METASTOCK_DRIVER) != 1) return false;
              CloseServer("MetaStock");
              CloseModule(nullptr);
              return true;
            }),
            0);
  EXPECT_EQ(Remembered(METASTOCK_DRIVER, "MetaStock"), (std::set<std::string>{folder.string()}));
}

}  // namespace
