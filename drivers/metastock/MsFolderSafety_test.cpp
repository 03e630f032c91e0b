// A MetaStock folder under a writer killed at every step, under two writers at once, and with
// files that are no regular files or that lead out of the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsFolderCommit.h"
#include "drivers/metastock/NvMetaStockDB.h"
#include "platform/oledate/OleDate.h"
#include "tests/support/NvTestSupport.h"

namespace fs = std::filesystem;

namespace {

double Date(int y, int m, int d) { return *ole::FromDateTime({y, m, d, 0, 0, 0}); }

std::vector<std::string> Temporaries(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.find(".tmp") != std::string::npos || name == kCommitJournal) found.push_back(name);
  }
  return found;
}

class MsFolderSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override { folder_ = AppendSlash(nvtest::TestFolder().string()); }

  std::unique_ptr<NvMetaStockDB> Open(const std::string& folder) const {
    auto db = std::make_unique<NvMetaStockDB>();
    db->SetFolder(folder);
    return db;
  }
  // A folder with EMASTER and MASTER and the table "ACME": High, Low, Close, Volume on rows
  // days apart, Close of row k = k.
  void MakeFolder(const std::string& folder, int rows) const {
    fs::create_directories(folder);
    auto db = Open(folder);
    ASSERT_EQ(db->CreateEmaster(), 1);
    ASSERT_EQ(db->WriteMasterHeader(), 1);
    ASSERT_EQ(db->CreateTable("ACME"), 1);
    ASSERT_EQ(db->CreateTable("OTHER"), 1);
    NvMetaStockTable& table = db->TableAt(db->IndexOf("ACME"));
    ASSERT_EQ(table.Load(), 1);
    for (int k = 0; k < rows; ++k) {
      ASSERT_EQ(table.CreateRecord(Date(2004, 1, 5) + k), 1);
      table.Data()->SetValue(k, 2, k);
    }
    ASSERT_EQ(db->SaveTable(db->IndexOf("ACME")), 2);
  }
  // Everything a reader sees of the folder: each table's name, columns and rows.
  std::string Describe(const std::string& folder) const {
    auto db = Open(folder);
    std::ostringstream out;
    if (!db->Load()) return "unreadable";
    for (int i = 0; i < db->NumTables(); ++i) {
      NvMetaStockTable& table = db->TableAt(i);
      out << table.Name() << " " << table.GetSymbol() << ":";
      for (const auto& column : table.ColumnNames()) out << " " << column;
      if (!db->OpenTable(table.Name())) {
        out << " unreadable\n";
        continue;
      }
      const NvTimeSeriesMemTable& data = *db->TableAt(i).Data();
      for (int row = 0; row < data.NumRows(); ++row) {
        out << " [" << data.DateAt(row);
        for (int c = 0; c < data.NumColumns(); ++c) out << " " << data.ValueAt(row, c);
        out << "]";
      }
      out << "\n";
    }
    return out.str();
  }

  std::string folder_;
};

int gStep = 0, gKillAt = 0;
void KillAtStep() {
  if (++gStep == gKillAt) _exit(99);
}

// Each change is made by a child process that dies at one step of its commit after another, on a
// fresh copy of the folder; the next reader must find the whole old folder or the whole new one,
// and no temporary left behind.
TEST_F(MsFolderSafetyTest, AWriterKilledAtAnyStepLeavesTheOldFolderOrTheNew) {
  const std::string original = folder_ + "original/";
  MakeFolder(original, 30);
  const struct {
    const char* what;
    std::function<bool(NvMetaStockDB&)> change;
  } changes[] = {
      {"new layout, one more row and a comment",
       [](NvMetaStockDB& db) {
         const int at = db.PrepareEdit("ACME");
         NvMetaStockTable& table = db.TableAt(at);
         return table.CreateColumn("Open") && table.CreateColumn("OI") && table.CreateRecord(Date(2004, 1, 5) + 40) &&
                table.SetComment("Symbol", "ACM") && db.SaveTable(at) == 2;
       }},
      {"a comment and the period alone",
       [](NvMetaStockDB& db) {
         NvMetaStockTable& table = db.TableAt(db.IndexOf("ACME"));
         table.EditComment("CTFrequency", "I");
         table.EditComment("Symbol", "XYZ");
         return db.SaveTable(db.IndexOf("ACME")) == 2;
       }},
      {"a new table", [](NvMetaStockDB& db) { return db.CreateTable("NEW") == 1; }},
      {"a deleted table", [](NvMetaStockDB& db) { return db.DeleteTable("ACME") == 1; }},
  };
  const std::string before = Describe(original);
  ASSERT_NE(before.find("ACME"), std::string::npos);
  for (const auto& change : changes) {
    SCOPED_TRACE(change.what);
    const std::string copy = folder_ + "copy/";
    std::vector<std::string> seen;
    int status = 99;
    for (int killAt = 1; status == 99 && killAt < 100; ++killAt) {
      fs::remove_all(copy);
      fs::copy(original, copy);
      status = nvtest::RunInChild([&] {
        gStep = 0, gKillAt = killAt;
        SetCommitStepHook(KillAtStep);
        auto db = Open(copy);
        return db->Load() && change.change(*db) ? 0 : 1;
      });
      seen.push_back(Describe(copy));  // reading recovers what the writer left
      EXPECT_EQ(Temporaries(copy), std::vector<std::string>{}) << "killed at step " << killAt;
    }
    ASSERT_EQ(status, 0);
    const std::string after = seen.back();
    EXPECT_NE(after, before);
    for (std::size_t i = 0; i < seen.size(); ++i)
      EXPECT_TRUE(seen[i] == before || seen[i] == after) << "killed at step " << i + 1 << ":\n" << seen[i];
  }
}

TEST_F(MsFolderSafetyTest, ADataFileOfAnotherLayoutThanItsIndexIsNotRead) {
  MakeFolder(folder_, 30);
  // The data file of a six-field layout beside the index record of a five-field one, as a writer
  // killed between the two would have left them without a journal.
  std::string image;
  std::vector<double> dates, values;
  for (int k = 0; k < 30; ++k) dates.push_back(Date(2004, 1, 5) + k);
  values.assign(dates.size() * 5, 1.0);
  ASSERT_TRUE(EncodeDataFile(dates, values, 5, false, image));
  std::ofstream(folder_ + "f1.dat", std::ios::binary) << image;
  auto db = Open(folder_);
  ASSERT_EQ(db->Load(), 1);
  EXPECT_EQ(db->OpenTable("ACME"), 0);
  EXPECT_FALSE(db->TableAt(db->IndexOf("ACME")).IsLoaded());
  EXPECT_EQ(db->PrepareEdit("ACME"), -1);  // nothing to edit, so nothing garbled is written back
}

// Two processes create tables in one folder and append rows to one table at once: every table
// reaches the index and every row the data file.
TEST_F(MsFolderSafetyTest, TwoWritersLoseNothing) {
  MakeFolder(folder_, 0);
  auto writer = [this](int id) {
    auto db = Open(folder_);
    if (!db->Load()) return 1;
    for (int i = 0; i < 30; ++i)
      if (db->CreateTable("W" + std::to_string(id) + "_" + std::to_string(i)) != 1) return 2;
    for (int i = 0; i < 100; ++i) {
      const int at = db->PrepareEdit("ACME");
      const double date = Date(2004, 1, 5) + 2 * i + id, close = id * 1000 + i;
      if (at < 0 || !db->TableAt(at).CreateRecord(date)) return 3;
      NvMetaStockTable& table = db->TableAt(at);
      table.SetColumn("Close", date, date, &close, 1);
      if (i % 3 == 0 && db->SaveTable(at) != 2) return 4;  // the others are saved with later rows
    }
    return db->Save() ? 0 : 5;
  };
  const pid_t first = fork();
  if (first == 0) _exit(writer(0));
  const int second = nvtest::RunInChild([&] { return writer(1); });
  int status = 0;
  waitpid(first, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(second, 0);

  auto db = Open(folder_);
  ASSERT_EQ(db->Load(), 1);
  EXPECT_EQ(db->NumTables(), 62);
  std::set<std::string> dataFiles;
  for (const auto& entry : fs::directory_iterator(folder_))
    if (entry.path().extension() == ".dat") dataFiles.insert(entry.path().filename().string());
  EXPECT_EQ(dataFiles.size(), 62u);  // no orphan left by a lost index update
  ASSERT_EQ(db->OpenTable("ACME"), 1);
  const NvTimeSeriesMemTable& data = *db->TableAt(db->IndexOf("ACME")).Data();
  ASSERT_EQ(data.NumRows(), 200);
  for (int row = 0; row < 200; ++row) EXPECT_EQ(data.ValueAt(row, 2), (row % 2) * 1000 + row / 2);
}

// A table edited here while another program saved it takes that program's rows with its own; an
// edit of the very cell the other changed is refused, and the other's value stays.
TEST_F(MsFolderSafetyTest, ChangesOfAnotherProgramAreMergedOrTheSaveIsRefused) {
  MakeFolder(folder_, 5);
  auto mine = Open(folder_), theirs = Open(folder_);
  ASSERT_EQ(mine->Load(), 1);
  ASSERT_EQ(theirs->Load(), 1);
  const double day = Date(2004, 1, 5);
  NvMetaStockTable& my = mine->TableAt(mine->PrepareEdit("ACME"));
  ASSERT_EQ(my.CreateRecord(day + 10), 1);
  ASSERT_EQ(my.Data()->SetValue(0, 2, 100), 1);
  NvMetaStockTable& their = theirs->TableAt(theirs->PrepareEdit("ACME"));
  ASSERT_EQ(their.CreateRecord(day + 20), 1);
  ASSERT_EQ(their.Data()->SetValue(1, 2, 200), 1);
  ASSERT_EQ(theirs->SaveTable(theirs->IndexOf("ACME")), 2);
  ASSERT_EQ(mine->SaveTable(mine->IndexOf("ACME")), 2);
  auto reader = Open(folder_);
  ASSERT_EQ(reader->Load(), 1);
  ASSERT_EQ(reader->OpenTable("ACME"), 1);
  const NvTimeSeriesMemTable& merged = *reader->TableAt(reader->IndexOf("ACME")).Data();
  ASSERT_EQ(merged.NumRows(), 7);
  EXPECT_EQ(merged.ValueAt(0, 2), 100);
  EXPECT_EQ(merged.ValueAt(1, 2), 200);
  EXPECT_EQ(merged.DateAt(5), day + 10);
  EXPECT_EQ(merged.DateAt(6), day + 20);

  NvMetaStockTable& again = mine->TableAt(mine->PrepareEdit("ACME"));
  ASSERT_EQ(again.Data()->SetValue(2, 2, 300), 1);
  NvMetaStockTable& other = theirs->TableAt(theirs->PrepareEdit("ACME"));
  ASSERT_EQ(other.Data()->SetValue(2, 2, 400), 1);
  ASSERT_EQ(theirs->SaveTable(theirs->IndexOf("ACME")), 2);
  EXPECT_EQ(mine->SaveTable(mine->IndexOf("ACME")), 0);
  // The refused change is dropped: both programs read what the file holds.
  auto fresh = Open(folder_);
  for (NvMetaStockDB* db : {mine.get(), fresh.get()}) {
    ASSERT_EQ(db->Load(), 1);
    ASSERT_EQ(db->OpenTable("ACME"), 1);
    EXPECT_EQ(db->TableAt(db->IndexOf("ACME")).Data()->ValueAt(2, 2), 400);
  }

  // An edit made on the table as this program read it, after the other program saved the same
  // cell, is refused too: it was made without seeing the other value.
  ASSERT_EQ(theirs->OpenTable("ACME"), 1);
  NvMetaStockTable& changed = mine->TableAt(mine->PrepareEdit("ACME"));
  ASSERT_EQ(changed.Data()->SetValue(3, 2, 500), 1);
  ASSERT_EQ(mine->SaveTable(mine->IndexOf("ACME")), 2);
  ASSERT_EQ(theirs->TableAt(theirs->IndexOf("ACME")).Data()->ValueAt(3, 2), 3);  // as read
  NvMetaStockTable& edited = theirs->TableAt(theirs->PrepareEdit("ACME"));
  ASSERT_EQ(edited.Data()->SetValue(3, 2, 600), 1);
  EXPECT_EQ(theirs->SaveTable(theirs->IndexOf("ACME")), 0);
  ASSERT_EQ(theirs->OpenTable("ACME"), 1);
  EXPECT_EQ(theirs->TableAt(theirs->IndexOf("ACME")).Data()->ValueAt(3, 2), 500);
}

// A table read here before another program saved it in a new layout with one more row is saved
// (clean, or with a comment edited here) as the folder holds it: the index record written here
// describes the other program's data file, and both programs then read that.
TEST_F(MsFolderSafetyTest, ATableReadBeforeAnotherProgramsSaveIsClosedAsTheFolderHoldsIt) {
  for (const char* symbol : {"", "MINE"}) {
    SCOPED_TRACE(*symbol ? "a comment edited here" : "nothing changed here");
    const std::string folder = folder_ + (*symbol ? "edited/" : "clean/");
    MakeFolder(folder, 5);
    auto mine = Open(folder), theirs = Open(folder);
    ASSERT_EQ(mine->Load(), 1);
    ASSERT_EQ(theirs->Load(), 1);
    ASSERT_EQ(mine->OpenTable("ACME"), 1);  // shown, as the explorer's grid does
    NvMetaStockTable& their = theirs->TableAt(theirs->PrepareEdit("ACME"));
    ASSERT_EQ(their.CreateColumn("Open"), 1);
    ASSERT_EQ(their.CreateRecord(Date(2004, 1, 5) + 10), 1);
    ASSERT_EQ(theirs->SaveTable(theirs->IndexOf("ACME")), 2);
    if (*symbol) {
      ASSERT_EQ(mine->TableAt(mine->IndexOf("ACME")).EditComment("Symbol", symbol), 1);
    }
    EXPECT_EQ(mine->SaveTable(mine->IndexOf("ACME")), 2);
    auto reader = Open(folder);
    for (NvMetaStockDB* db : {mine.get(), reader.get()}) {
      ASSERT_EQ(db->Load(), 1);
      EXPECT_EQ(db->TableAt(db->IndexOf("ACME")).LastDate(), Date(2004, 1, 5) + 10);  // known without loading
      ASSERT_EQ(db->OpenTable("ACME"), 1);
      NvMetaStockTable& table = db->TableAt(db->IndexOf("ACME"));
      EXPECT_EQ(table.NumColumns(), 5);
      EXPECT_EQ(table.NumRecordsInRange(table.FirstDate(), table.LastDate()), 6);
      EXPECT_EQ(table.Data()->NumRows(), 6);
      EXPECT_STREQ(table.GetSymbol(), symbol);
    }
  }
}

// Comment edits alone, of two programs: each save writes its own and keeps the other's; the same
// comment changed differently is refused.
TEST_F(MsFolderSafetyTest, CommentEditsOfTwoProgramsAreKeptOrRefused) {
  MakeFolder(folder_, 5);
  auto mine = Open(folder_), theirs = Open(folder_);
  ASSERT_EQ(mine->Load(), 1);
  ASSERT_EQ(theirs->Load(), 1);
  auto edit = [](NvMetaStockDB& db, const char* comment, const char* text) {
    return db.TableAt(db.IndexOf("ACME")).EditComment(comment, text);
  };
  auto save = [](NvMetaStockDB& db) { return db.SaveTable(db.IndexOf("ACME")); };
  auto stored = [this](const char* comment) {
    auto reader = Open(folder_);
    return reader->Load() ? std::string(reader->TableAt(reader->IndexOf("ACME")).GetComment(comment)) : "";
  };
  ASSERT_EQ(edit(*mine, "AutorunFlag", "Y"), 1);
  ASSERT_EQ(edit(*theirs, "Symbol", "THEIRS"), 1);
  ASSERT_EQ(save(*theirs), 2);
  ASSERT_EQ(save(*mine), 2);
  EXPECT_EQ(stored("Symbol"), "THEIRS");
  EXPECT_EQ(stored("AutorunFlag"), "Y");

  ASSERT_EQ(edit(*mine, "Symbol", "MINE"), 1);
  ASSERT_EQ(edit(*theirs, "Symbol", "OTHER"), 1);
  ASSERT_EQ(save(*theirs), 2);
  EXPECT_EQ(save(*mine), 0);
  EXPECT_EQ(stored("Symbol"), "OTHER");
}

TEST_F(MsFolderSafetyTest, SpecialFilesNeverBlockAndLinksOutOfTheFolderAreNotWritten) {
  MakeFolder(folder_, 3);
  ASSERT_EQ(unlink((folder_ + "f1.dat").c_str()), 0);
  ASSERT_EQ(mkfifo((folder_ + "f1.dat").c_str(), 0600), 0);
  auto db = Open(folder_);
  ASSERT_EQ(db->Load(), 1);
  alarm(5);  // a blocked open ends the test instead of hanging it
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(db->OpenTable("ACME"), 0);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
  alarm(0);

  // EMASTER linked to a file of another folder: that file is never changed from here.
  const std::string other = folder_ + "other/";
  fs::create_directories(other);
  fs::rename(folder_ + "emaster", other + "emaster");
  fs::create_symlink(other + "emaster", folder_ + "emaster");
  const std::string outside = [&] {
    std::ifstream in(other + "emaster", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }();
  auto linked = Open(folder_);
  ASSERT_EQ(linked->Load(), 1);
  EXPECT_TRUE(linked->IsReadOnly());
  EXPECT_EQ(linked->CreateTable("NEW"), 0);
  std::ifstream in(other + "emaster", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), outside);
  EXPECT_TRUE(fs::is_symlink(folder_ + "emaster"));
}

// Temporaries of killed writers go with the next open; a save refused for lack of room leaves
// nothing of its own behind and the old file whole.
TEST_F(MsFolderSafetyTest, LeftoverTemporariesAreRemoved) {
  MakeFolder(folder_, 3);
  for (const char* name : {"F1.DAT.tmpAb12Cd", "emaster.tmpQQQQQQ", "tessel.journal.tmp000000"})
    std::ofstream(folder_ + name) << "left by a killed writer";
  std::ofstream(folder_ + "notes.tmp123456") << "the user's";
  auto db = Open(folder_);
  ASSERT_EQ(db->Load(), 1);
  EXPECT_EQ(Temporaries(folder_), std::vector<std::string>{"notes.tmp123456"});

  const std::string before = Describe(folder_);
  const int status = nvtest::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};  // no file may grow past 4 KB: a full disk for the data file
    setrlimit(RLIMIT_FSIZE, &limit);
    auto writer = Open(folder_);
    const int at = writer->Load() ? writer->PrepareEdit("ACME") : -1;
    if (at < 0) return 1;
    NvMetaStockTable& table = writer->TableAt(at);
    for (int k = 3; k < 1000; ++k) table.CreateRecord(Date(2004, 1, 5) + k);
    if (writer->SaveTable(at) != 0) return 2;
    // The refused rows are dropped: the table reads as its file holds it.
    return writer->OpenTable("ACME") && writer->TableAt(writer->IndexOf("ACME")).Data()->NumRows() == 3 ? 0 : 3;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(Temporaries(folder_), std::vector<std::string>{"notes.tmp123456"});
  EXPECT_EQ(Describe(folder_), before);
}

}  // namespace
