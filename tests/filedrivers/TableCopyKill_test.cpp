// A table copy killed at instants spread over its run, on an Access file and on a MetaStock folder: after
// every kill the destination holds its old content or the source's, never a mixture (the dates of
// one with the values of the other, missing values, or columns of the old table beside the
// source's), with the columns in the order and spelling of one of them.
//
// Each driver runs in child processes only (SQLite handles must not cross a fork): one prepares
// the database, one copies and is killed, one compares the result with a pristine copy.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();

// The table's dates (under "") and each column's values, in the table's order.
using Content = std::vector<std::pair<std::string, std::vector<double>>>;

Content Read(const char* s, const std::string& d, const std::string& t) {
  Content content;
  if (OpenTable(s, d.c_str(), t.c_str()) != 1) return content;
  const double first = FirstDateTime(s, d.c_str(), t.c_str()), last = LastDateTime(s, d.c_str(), t.c_str());
  const int n = std::max(NumRecords(s, d.c_str(), t.c_str(), first, last), 0);
  content.emplace_back("", std::vector<double>(std::size_t(n)));
  if (n) GetDates(s, d.c_str(), t.c_str(), first, last, content.back().second.data(), n);
  char name[300];
  for (int c = 0; c < NumColumns(s, d.c_str(), t.c_str()); ++c) {
    GetColumnName(s, d.c_str(), t.c_str(), c, name, sizeof name);
    content.emplace_back(name, std::vector<double>(std::size_t(n), kInf));
    if (n) GetColumn(s, d.c_str(), t.c_str(), name, first, last, content.back().second.data(), n);
  }
  return content;
}

enum Outcome { kOld = 10, kNew = 11, kMixed = 12, kUnreadable = 13 };

std::string TableName(const char* s, const std::string& d, int index) {
  char name[300] = "";
  GetTableName(s, d.c_str(), index, name, sizeof name);
  return name;
}

struct Store {
  const char* driver;
  const char* server;
  fs::path work, pristine;                       // database names as the driver takes them
  std::function<void(const fs::path&)> restore;  // puts the pristine copy back at a path
};

// Copies table 0 over table 1 of the working database in children killed at instants spread over
// the copy, and checks each result. Bounded in count and time.
void KillLoop(const Store& store) {
  const auto copy = [&](int ready) {
    if (OpenModule(store.driver) != 1 || OpenServer(store.server) != 1 ||
        OpenDatabase(store.server, store.work.c_str()) != 1)
      return 1;
    const std::string d = store.work.string(), source = TableName(store.server, d, 0),
                      dest = TableName(store.server, d, 1);
    [[maybe_unused]] const auto written = write(ready, "r", 1);
    return NvCopyTable(store.server, d.c_str(), source.c_str(), store.server, d.c_str(), dest.c_str()) == 1 ? 0 : 2;
  };
  const auto compare = [&] {
    if (OpenModule(store.driver) != 1 || OpenServer(store.server) != 1 ||
        OpenDatabase(store.server, store.work.c_str()) != 1 || OpenDatabase(store.server, store.pristine.c_str()) != 1)
      return int(kUnreadable);
    const std::string w = store.work.string(), p = store.pristine.string();
    const Content now = Read(store.server, w, TableName(store.server, w, 1));
    if (now == Read(store.server, p, TableName(store.server, p, 1))) return int(kOld);
    return int(now == Read(store.server, p, TableName(store.server, p, 0)) ? kNew : kMixed);
  };

  // Runs one copy, killed after delay unless it ends first; the time it ran after being ready.
  const auto killedCopy = [&](std::chrono::microseconds delay) {
    int pipe_[2];
    EXPECT_EQ(pipe(pipe_), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(pipe_[0]);
      _exit(copy(pipe_[1]));
    }
    close(pipe_[1]);
    char byte;
    const bool ready = read(pipe_[0], &byte, 1) == 1;
    close(pipe_[0]);
    const auto start = std::chrono::steady_clock::now();
    int status = 0;
    pid_t ended = 0;
    while (ready && ended == 0 && std::chrono::steady_clock::now() - start < delay) {
      ended = waitpid(child, &status, WNOHANG);
      if (ended == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    const auto ran = std::chrono::steady_clock::now() - start;
    if (ended == 0) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    EXPECT_TRUE(ready);
    return std::chrono::duration_cast<std::chrono::microseconds>(ran);
  };

  // A copy left alone lands, and gives the span to kill in.
  const auto span = killedCopy(std::chrono::seconds(20));
  ASSERT_EQ(nvtest::RunInChild(compare), kNew);

  // The span falls in equal parts, each killed once at a random instant inside it, so that every
  // step of the copy is met however few kills the time allows; the parts are visited spread out.
  constexpr int kParts = 10, kStride = 3;  // coprime: every part once
  std::mt19937 random(20261213);
  std::uniform_real_distribution<double> within(0, 1);
  int outcomes[2] = {};
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  for (int i = 0; i < kParts && std::chrono::steady_clock::now() < deadline; ++i) {
    store.restore(store.work);
    const double part = (i * kStride) % kParts + within(random);
    killedCopy(std::chrono::microseconds(long(part * double(span.count()) / kParts)));
    const int outcome = nvtest::RunInChild(compare);
    ASSERT_TRUE(outcome == kOld || outcome == kNew) << "kill " << i << ": outcome " << outcome;
    ++outcomes[outcome - kOld];
  }
  std::printf("%s: %d kills left the old table, %d the copy\n", store.server, outcomes[0], outcomes[1]);
}

class TableCopyKillTest : public ::testing::Test {
 protected:
  const fs::path folder_ = nvtest::TestFolder();
  nvtest::TestRegistry registry_;
};

// Two tables of a new Access file: the source of many dates and four columns, the destination
// with other dates (some outside the source's), a column of its own and a shared one spelt and
// placed otherwise.
TEST_F(TableCopyKillTest, AccessFile) {
  const fs::path work = folder_ / "work.mdb", pristine = folder_ / "pristine.mdb";
  const auto fill = [&](const char* table, const char* columns, int first, int rows, int width) {
    std::vector<double> block;
    for (int i = 0; i < rows; ++i) block.push_back(36000 + first + i);
    for (int j = 1; j < width; ++j)
      for (int i = 0; i < rows; ++i) block.push_back(j * 1000.0 + first + i + 0.5);
    return CreateTable("MS Access", pristine.c_str(), table) == 1 &&
           SetData("MS Access", pristine.c_str(), table, columns, kInf, kInf, block.data(), int(block.size())) == 1;
  };
  ASSERT_EQ(nvtest::RunInChild([&] {
              const bool made = OpenModule(ACCESS_DRIVER) == 1 && OpenServer("MS Access") == 1 &&
                                CreateDatabase("MS Access", pristine.c_str()) == 1 &&
                                fill("A source", "Date,Open,High,Low,Close", 0, 3000, 5) &&
                                fill("B dest", "Date,close,Own", 2000, 2500, 3);
              CloseServer("MS Access");
              CloseModule(nullptr);
              return made ? 0 : 1;
            }),
            0);
  const auto restore = [&](const fs::path& to) {
    for (const char* side : {"-journal", "-wal", "-shm"}) fs::remove(to.string() + side);
    fs::copy_file(pristine, to, fs::copy_options::overwrite_existing);
  };
  restore(work);
  KillLoop({ACCESS_DRIVER, "MS Access", work, pristine, restore});
}

// The sample MetaStock folder, its second security changed so that its dates differ from the
// first's: records deleted at the start and one added after the end.
TEST_F(TableCopyKillTest, MetaStockFolder) {
  const fs::path work = folder_ / "work/", pristine = folder_ / "pristine/";
  fs::create_directories(pristine);
  fs::copy(SAMPLE_FOLDER, pristine);
  ASSERT_EQ(nvtest::RunInChild([&] {
              if (OpenModule(METASTOCK_DRIVER) != 1 || OpenServer("MetaStock") != 1 ||
                  OpenDatabase("MetaStock", pristine.c_str()) != 1)
                return 1;
              const std::string d = pristine.string(), t = TableName("MetaStock", d, 1);
              OpenTable("MetaStock", d.c_str(), t.c_str());
              const double last = LastDateTime("MetaStock", d.c_str(), t.c_str());
              for (int i = 0; i < 50; ++i)
                DeleteRecord("MetaStock", d.c_str(), t.c_str(), GetRecordDate("MetaStock", d.c_str(), t.c_str(), 0));
              const bool made = CreateRecord("MetaStock", d.c_str(), t.c_str(), last + 30) == 1 &&
                                CloseTable("MetaStock", d.c_str(), t.c_str()) == 1;
              CloseServer("MetaStock");
              CloseModule(nullptr);
              return made ? 0 : 1;
            }),
            0);
  const auto restore = [&](const fs::path& to) {
    fs::remove_all(to);
    fs::create_directories(to);
    fs::copy(pristine, to);
  };
  restore(work);
  KillLoop({METASTOCK_DRIVER, "MetaStock", work, pristine, restore});
}

}  // namespace
