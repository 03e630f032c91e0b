// MetaStockDrv.so in several programs at once, each a child process that loads the driver through
// the data manager: what one program saves while another holds changes, what a refused save
// answers and logs, and folders whose index is there but cannot be read.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"
#include "tests/support/NvTestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kServer = "MetaStock";
constexpr uid_t kUnprivileged = 65534;  // "nobody"

// A date of every fixture security but PLAIN.
double Day() { return *ole::FromDateTime({2004, 1, 5, 0, 0, 0}); }

// A program of its own: a child process that runs its steps one at a time, each when the test
// asks, and answers the step's result. Programs thus interleave their calls in the order a test
// gives. The child ends without unloading the driver, as a program that is killed would.
class Program {
 public:
  using Step = std::function<std::string()>;
  explicit Program(std::vector<Step> steps) {
    int go[2], done[2];
    if (pipe(go) != 0 || pipe(done) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(go[1]);
      close(done[0]);
      char byte;
      for (auto& step : steps) {
        if (read(go[0], &byte, 1) != 1) break;
        const std::string result = step();
        const std::size_t size = result.size();
        if (write(done[1], &size, sizeof size) != sizeof size || write(done[1], result.data(), size) != ssize_t(size))
          break;
      }
      _exit(0);
    }
    close(go[0]);
    close(done[1]);
    go_ = go[1];
    done_ = done[0];
  }
  ~Program() {
    close(go_);
    close(done_);
    if (pid_ > 0) waitpid(pid_, nullptr, 0);
  }
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // Runs the next step in the child: its result, or "died".
  std::string Next() {
    std::size_t size = 0;
    if (write(go_, "g", 1) != 1 || read(done_, &size, sizeof size) != sizeof size) return "died";
    std::string result(size, '\0');
    return read(done_, result.data(), size) == ssize_t(size) ? result : "died";
  }

 private:
  pid_t pid_ = -1;
  int go_ = -1, done_ = -1;
};

// A step whose result is a driver call's number.
template <class F>
Program::Step Answer(F call) {
  return [call] { return std::to_string(call()); };
}

// Loads the driver and opens the folder: 1 when all of that succeeds.
int OpenFolder(const std::string& db) {
  return OpenModule(METASTOCK_DRIVER) == 1 && OpenServer(kServer) == 1 && OpenDatabase(kServer, db.c_str()) == 1;
}
int SetClose(const std::string& db, const char* table, double value) {
  return SetColumn(kServer, db.c_str(), table, "Close", Day(), Day(), &value, 1);
}
// The Close of the fixture's day as text ("none" when it cannot be read).
std::string GetClose(const std::string& db, const char* table) {
  double value = 0;
  if (OpenTable(kServer, db.c_str(), table) != 1 ||
      GetColumn(kServer, db.c_str(), table, "Close", Day(), Day(), &value, 1) <= 0)
    return "none";
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}
std::string Comment(const std::string& db, const char* table, const char* comment) {
  char text[261] = "";
  GetCommentText(kServer, db.c_str(), table, comment, text, sizeof text);
  return text;
}

// What a program that has the driver loaded reads of a table: Symbol, AutorunFlag and the Close
// of the fixture's day.
std::string Read(const std::string& db, const char* table) {
  if (OpenDatabase(kServer, db.c_str()) != 1) return "unopened";
  return Comment(db, table, "Symbol") + "|" + Comment(db, table, "AutorunFlag") + "|" + GetClose(db, table);
}
std::string ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The driver's log as the programs of this test write it: beside the driver.
fs::path DriverLog() { return fs::path(METASTOCK_DRIVER).parent_path() / "Log" / "MetaStockDrv.txt"; }

class MetaStockProgramsTest : public ::testing::Test {
 protected:
  // Mapped here, so that each program's OpenModule finds the driver in memory rather than loading
  // it again (its objects are made by each program's first call, not at loading).
  static void SetUpTestSuite() { mapped_ = dlopen(METASTOCK_DRIVER, RTLD_NOW | RTLD_LOCAL); }
  static void TearDownTestSuite() {
    if (mapped_) dlclose(mapped_);
  }
  static inline void* mapped_ = nullptr;

  // A copy of the fixture folder UPPER (see make_fixture.py: ACME, CRUDE OIL FUTURES MARCH and
  // PLAIN, in EMASTER and MASTER) or MASTERONLY, named after the case.
  std::string FixtureCopy(const std::string& name, const char* fixture = "UPPER") {
    const fs::path made = root_ / "fixture";
    if (!fs::exists(made)) {
      const std::string command = std::string("python3 ") + MAKE_FIXTURE + " " + made.string();
      EXPECT_EQ(std::system(command.c_str()), 0);
    }
    fs::copy(made / fixture, root_ / name);
    return (root_ / name).string() + "/";
  }

  const fs::path root_ = nvtest::TestFolder();
  nvtest::TestRegistry registry_;
};

// A save that meets another program's change of the same value answers 0, whichever call saves,
// logs why, and leaves the other program's value in the file. The refused change is dropped: the
// program that made it then reads the other program's value, and CloseDatabase closes the folder
// all the same.
TEST_F(MetaStockProgramsTest, ASaveRefusedForAnotherProgramsChangeAnswers0) {
  const struct {
    const char* call;
    std::function<int(const std::string&)> save;
    const char* listed;  // whether the folder is still open after the refusal
  } calls[] = {
      {"CloseTable", [](const std::string& db) { return CloseTable(kServer, db.c_str(), "ACME"); }, "1"},
      {"CloseDatabase", [](const std::string& db) { return CloseDatabase(kServer, db.c_str()); }, "0"},
      {"CloseServer", [](const std::string&) { return CloseServer(kServer); }, "1"},
  };
  for (const auto& c : calls) {
    SCOPED_TRACE(c.call);
    const std::string db = FixtureCopy(c.call);
    const auto listed = [&] {
      char name[261];
      for (int i = 0; i < NumDatabases(kServer); ++i)
        if (GetDatabaseName(kServer, i, name, sizeof name) == 1 && name == db) return std::string("1");
      return std::string("0");
    };
    Program a({Answer([&] { return OpenFolder(db); }), Answer([&] { return SetClose(db, "ACME", 5); }),
               Answer([&] { return c.save(db); }), [&] {
                 const std::string open = listed();  // before Read opens the folder again
                 return open + " " + Read(db, "ACME");
               }});
    Program b({Answer([&] { return OpenFolder(db); }), Answer([&] { return SetClose(db, "ACME", 7); }),
               Answer([&] { return c.save(db); }), [&] { return Read(db, "ACME"); }});
    ASSERT_EQ(a.Next(), "1");
    ASSERT_EQ(a.Next(), "1");  // kept unsaved
    ASSERT_EQ(b.Next(), "1");
    ASSERT_EQ(b.Next(), "1");
    ASSERT_EQ(b.Next(), "1");
    EXPECT_EQ(a.Next(), "0");
    EXPECT_EQ(a.Next(), c.listed + std::string(" ACM| |7"));
    EXPECT_EQ(b.Next(), "ACM| |7");
    EXPECT_NE(ReadAll(DriverLog())
                  .find(db + "ACME not saved: another program changed the same data since it was "
                             "read; its unsaved data changes are dropped"),
              std::string::npos);
  }
}

// A save writes the comments its program changed and keeps the others as the index holds them: a
// Symbol that another program saved meanwhile stays, unless this program changed it too.
TEST_F(MetaStockProgramsTest, AnotherProgramsCommentSurvivesALaterSave) {
  const struct {
    const char* what;
    const char* comment;  // what this program edits beside a value ("" for none)
    const char* text;
    const char* answer;  // of this program's CloseTable, after the other one saved
    const char* after;   // Symbol, AutorunFlag and Close in the file at the end
  } cases[] = {
      {"a value alone", "", "", "1", "THEIRS| |5"},
      {"another comment", "AutorunFlag", "Y", "1", "THEIRS|Y|5"},
      {"the same comment, to the same text", "Symbol", "THEIRS", "1", "THEIRS| |5"},
      {"the same comment, to another text", "Symbol", "MINE", "0", "THEIRS| |11.75"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = FixtureCopy(c.what);
    Program mine({Answer([&] { return OpenFolder(db); }), Answer([&] {
                    return SetClose(db, "ACME", 5) &&
                           (!*c.comment || SetCommentText(kServer, db.c_str(), "ACME", c.comment, c.text, 0));
                  }),
                  Answer([&] { return CloseTable(kServer, db.c_str(), "ACME"); })});
    Program theirs({Answer([&] {
      return OpenFolder(db) && SetCommentText(kServer, db.c_str(), "ACME", "Symbol", "THEIRS", 0) &&
             CloseTable(kServer, db.c_str(), "ACME");
    })});
    ASSERT_EQ(mine.Next(), "1");
    ASSERT_EQ(mine.Next(), "1");
    ASSERT_EQ(theirs.Next(), "1");
    EXPECT_EQ(mine.Next(), c.answer);
    Program reader({[&] { return OpenFolder(db) ? Read(db, "ACME") : "unopened"; }});  // all from the files
    EXPECT_EQ(reader.Next(), c.after);
    if (std::string(c.answer) == "0") {
      EXPECT_NE(ReadAll(DriverLog()).find(db + "ACME not saved: another program changed the same comment"),
                std::string::npos);
    }
  }
}

// Each refusal that answers 0 leaves a line in the driver's log saying why.
TEST_F(MetaStockProgramsTest, EachRefusalIsLogged) {
  const struct {
    const char* what;
    const char* fixture;
    std::function<void(const fs::path&)> prepare;  // the folder as another program leaves it
    std::function<int(const std::string&)> call;   // answers 0
    const char* logged;                            // after the folder's path
  } cases[] = {
      {"a data file of another layout", "UPPER",
       [](const fs::path& f) { fs::copy_file(f / "F3.DAT", f / "F1.DAT", fs::copy_options::overwrite_existing); },
       [](const std::string& db) { return OpenTable(kServer, db.c_str(), "ACME"); },
       "F1.DAT not read: its size does not match its record count"},
      {"a FIFO named like a data file", "UPPER",
       [](const fs::path& f) { fs::remove(f / "F1.DAT"), mkfifo((f / "F1.DAT").c_str(), 0600); },
       [](const std::string& db) { return OpenTable(kServer, db.c_str(), "ACME"); },
       "F1.DAT not read: it is missing, no regular file, or unreadable"},
      {"an XMASTER index", "UPPER", [](const fs::path& f) { std::ofstream(f / "XMASTER") << "more securities"; },
       [](const std::string& db) { return SetClose(db, "ACME", 1); },
       "ACME not changed: the folder is read-only: it holds an XMASTER index"},
      {"a value the file cannot hold", "UPPER", [](const fs::path&) {},
       [](const std::string& db) { return SetClose(db, "ACME", 1e39); },
       "ACME not changed: a value lies outside the range"},
      {"a name MASTER cannot hold", "MASTERONLY", [](const fs::path&) {},
       [](const std::string& db) { return CreateTable(kServer, db.c_str(), "A NAME OF 21 LETTERS"); },
       "A NAME OF 21 LETTERS not created: its index would give the name back as \"A NAME OF 21 LET\""},
      {"no room for the data file", "UPPER", [](const fs::path&) {},
       [](const std::string& db) {
         std::vector<double> dates(10000);
         for (std::size_t i = 0; i < dates.size(); ++i) dates[i] = Day() + 10 + double(i);
         if (SetDates(kServer, db.c_str(), "ACME", dates.front(), dates.back(), dates.data(), int(dates.size())) != 1)
           return -1;
         std::signal(SIGXFSZ, SIG_IGN);
         const rlimit limit{200000, 200000};  // room for the log, not for 240 KB of data
         setrlimit(RLIMIT_FSIZE, &limit);
         return CloseTable(kServer, db.c_str(), "ACME");
       },
       "ACME not saved: its data file cannot be written"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = FixtureCopy(c.what, c.fixture);
    c.prepare(db);
    Program program({Answer([&] { return OpenFolder(db); }), Answer([&] { return c.call(db); })});
    ASSERT_EQ(program.Next(), "1");
    EXPECT_EQ(program.Next(), "0");
    EXPECT_NE(ReadAll(DriverLog()).find(db + c.logged), std::string::npos);
  }
}

// Every file of a folder with its bytes; "fifo" for a FIFO.
std::map<std::string, std::string> Files(const fs::path& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(folder))
    files[entry.path().filename().string()] = entry.is_fifo() ? "fifo" : ReadAll(entry.path());
  return files;
}

void ChownTree(const fs::path& path) {
  ASSERT_EQ(lchown(path.c_str(), kUnprivileged, kUnprivileged), 0);
  for (const auto& entry : fs::recursive_directory_iterator(path))
    ASSERT_EQ(lchown(entry.path().c_str(), kUnprivileged, kUnprivileged), 0);
}

// An index file that is there but cannot be read (no read permission for its owner, or a FIFO in
// its place) is never rewritten: the folder is read-only, so its records stay as they were. The
// program runs as the folder's owner, an unprivileged user when the test runs as root (whom file
// modes do not bind).
TEST_F(MetaStockProgramsTest, AnIndexThatCannotBeReadIsNeverReplaced) {
  const bool root = geteuid() == 0;
  const auto fifo = [](const char* name) {
    return [name](const fs::path& f) { fs::remove(f / name), mkfifo((f / name).c_str(), 0600); };
  };
  const auto unreadable = [](const char* name) {
    return [name](const fs::path& f) { fs::permissions(f / name, fs::perms::none); };
  };
  const struct {
    const char* what;
    const char* fixture;
    std::function<void(const fs::path&)> damage;
    const char* answers;  // of OpenDatabase, CreateDatabase, CreateTable and DeleteTable
    const char* logged;
  } cases[] = {
      {"MASTER at mode 000", "UPPER", unreadable("MASTER"), "1 1 0 0",
       "NEW not changed: the folder is read-only: its MASTER is there but cannot be read"},
      {"a FIFO in place of MASTER", "UPPER", fifo("MASTER"), "1 1 0 0",
       "NEW not changed: the folder is read-only: its MASTER is there but cannot be read"},
      {"a FIFO in place of EMASTER", "UPPER", fifo("EMASTER"), "1 1 0 0",
       "NEW not changed: the folder is read-only: its EMASTER is there but cannot be read"},
      {"MASTER alone, at mode 000", "MASTERONLY", unreadable("master"), "0 0 -1 -1",
       " not created: it holds an index that cannot be read"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string db = FixtureCopy(c.what, c.fixture);
    const fs::path home = root_ / (std::string(c.what) + " home");  // the program's registry and log
    fs::create_directories(home);
    const auto before = Files(db);
    c.damage(db);
    if (root) {
      ChownTree(db);
      ChownTree(home);
    }
    Program program({[&] {
      if (root && (setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0)) return std::string("privileged");
      if (access(METASTOCK_DRIVER, R_OK) != 0 || access(db.c_str(), X_OK) != 0 || access(home.c_str(), W_OK) != 0)
        return std::string("unreachable");
      setenv("NV_REGISTRY_PATH", (home / "registry.db").c_str(), 1);
      setenv("XDG_STATE_HOME", home.c_str(), 1);  // the log, when the driver's folder is not writable
      const int opened =
          OpenModule(METASTOCK_DRIVER) == 1 && OpenServer(kServer) == 1 && OpenDatabase(kServer, db.c_str()) == 1;
      return std::to_string(opened) + " " + std::to_string(CreateDatabase(kServer, db.c_str())) + " " +
             std::to_string(CreateTable(kServer, db.c_str(), "NEW")) + " " +
             std::to_string(DeleteTable(kServer, db.c_str(), "PLAIN"));
    }});
    const std::string answers = program.Next();
    if (answers == "unreachable")  // a folder above the build tree that only its owner may enter
      GTEST_SKIP() << "the user " << kUnprivileged << " does not reach " << METASTOCK_DRIVER << " and " << db;
    EXPECT_EQ(answers, c.answers);
    for (const auto& entry : fs::directory_iterator(db))  // readable again, for the comparison
      if (!entry.is_fifo()) fs::permissions(entry.path(), fs::perms::owner_read | fs::perms::owner_write);
    auto after = Files(db);
    EXPECT_EQ(after.size(), before.size());  // no new file
    for (const auto& [name, bytes] : after) {
      if (bytes != "fifo") {
        EXPECT_TRUE(bytes == before.at(name)) << name << " changed";
      }
    }
    const fs::path log = root ? home / "tessel" / "Log" / "MetaStockDrv.txt" : DriverLog();
    EXPECT_NE(ReadAll(log).find(db + c.logged), std::string::npos) << ReadAll(log);
  }
}

}  // namespace
