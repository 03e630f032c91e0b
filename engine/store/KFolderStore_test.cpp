#include "engine/store/KFolderStore.h"
#include "tests/support/NvTestSupport.h"

#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"
#include "engine/store/RecordLinks.h"
#include "engine/store/SavedFileDigests.h"
#include "engine/store/test/TestTrees.h"
#include "engine/util/ObjectIdText.h"

#include <db_cxx.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

namespace fs = std::filesystem;

namespace {

class KFolderStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    path_ = (folder_ / "model.kmf").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  std::size_t FilesInFolder() { return std::distance(fs::directory_iterator(folder_), fs::directory_iterator()); }

  fs::path folder_;
  std::string path_;
};

// A record named by its id with the given single ids and id lists.
void SaveRecord(KFolderStore& store, std::uint64_t id, std::vector<std::pair<const char*, std::uint64_t>> single,
                std::vector<std::pair<const char*, std::vector<std::uint64_t>>> lists = {}) {
  char text[kIdTextSize];
  KFolder record(IdToText(id, text));
  for (auto& [name, value] : single) record.GetFile(name)->WriteId(value);
  for (auto& [name, ids] : lists) {
    KFile* file = record.GetFile(name);
    file->WriteInt(static_cast<std::int32_t>(ids.size()));
    for (auto v : ids) file->WriteId(v);
  }
  ASSERT_TRUE(store.Save(id, &record));
}

// Writes the kept changes into the file.
void Commit(KFolderStore& store) {
  ASSERT_TRUE(store.BeginSave(nullptr));
  ASSERT_TRUE(store.CommitSave());
}

TEST_F(KFolderStoreTest, HashDatabaseKeyedByIdTextWithItsNul) {
  {
    KFolderStore store;
    ASSERT_TRUE(store.Open(path_.c_str()));
    KFolder record("1");
    record.GetFile("ShellModelID")->WriteId(7);
    ASSERT_TRUE(store.Save(1, &record));
    Commit(store);
  }
  Db db(nullptr, 0);
  db.open(nullptr, path_.c_str(), nullptr, DB_UNKNOWN, DB_RDONLY, 0);
  DBTYPE type;
  db.get_type(&type);
  EXPECT_EQ(type, DB_HASH);
  u_int32_t pageSize = 0;
  db.get_pagesize(&pageSize);
  EXPECT_EQ(pageSize, 1024u);
  char withNul[] = {'1', '\0'};
  Dbt key(withNul, 2), data;
  EXPECT_EQ(db.get(nullptr, &key, &data, 0), 0);
  Dbt shortKey(withNul, 1);
  EXPECT_EQ(db.get(nullptr, &shortKey, &data, 0), DB_NOTFOUND);
  db.close(0);
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST_F(KFolderStoreTest, RandomTreesRoundTripThroughARealFile) {
  std::vector<std::string> saved;
  {
    KFolderStore store;
    ASSERT_TRUE(store.Open(path_.c_str()));
    for (std::uint64_t id = 10000; id < 10060; ++id) {
      std::mt19937 random(static_cast<unsigned>(id));
      char text[kIdTextSize];
      KFolder record(IdToText(id, text));
      FillRandomTree(record, random, 3);
      ASSERT_TRUE(store.Save(id, &record));
      saved.push_back(SerializeRecord(record));
    }
    Commit(store);
  }
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  EXPECT_EQ(store.CountRecords(), saved.size());
  for (std::uint64_t id = 10000; id < 10060; ++id) {
    KFolder read;
    ASSERT_TRUE(store.Load(id, &read));
    EXPECT_EQ(SerializeRecord(read), saved[id - 10000]);
  }
  KFolder none;
  EXPECT_FALSE(store.Load(0, &none));
  EXPECT_FALSE(store.Exists(0));
  EXPECT_TRUE(store.Exists(10000));
  EXPECT_TRUE(store.Remove(10000));
  EXPECT_FALSE(store.Remove(10000));
  EXPECT_FALSE(store.Exists(10000));
}

TEST_F(KFolderStoreTest, WithoutAFileEverythingFails) {
  KFolderStore store;
  KFolder record("5");
  EXPECT_FALSE(store.IsOpen());
  EXPECT_EQ(store.GetPath(), nullptr);
  EXPECT_FALSE(store.Save(5, &record));
  EXPECT_FALSE(store.Load(5, &record));
  EXPECT_FALSE(store.Exists(5));
  EXPECT_FALSE(store.Remove(5));
  EXPECT_FALSE(store.BeginSave(nullptr));
  EXPECT_FALSE(store.Open((folder_ / "missing" / "x.kmf").c_str()));
  EXPECT_FALSE(store.IsOpen());
}

TEST_F(KFolderStoreTest, PathsCompareWithTheirCase) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  EXPECT_TRUE(store.IsOpenAt(path_.c_str()));
  EXPECT_TRUE(store.IsOpenAt((folder_ / "." / "model.kmf").c_str()));
  EXPECT_FALSE(store.IsOpenAt((folder_ / "MODEL.kmf").c_str()));
}

TEST_F(KFolderStoreTest, DamagedRecordInTheFileFailsToLoad) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  store.Close();
  {
    Db db(nullptr, 0);
    db.open(nullptr, path_.c_str(), nullptr, DB_HASH, 0, 0);
    char keyText[] = "9";
    std::string value = "[";
    value.append(12, '\xFF');
    value.append(40, '\x7F');
    Dbt key(keyText, 2), data(value.data(), static_cast<u_int32_t>(value.size()));
    db.put(nullptr, &key, &data, 0);
    db.close(0);
  }
  ASSERT_TRUE(store.Open(path_.c_str()));
  KFolder read;
  EXPECT_TRUE(store.Exists(9));
  EXPECT_FALSE(store.Load(9, &read));
}

TEST_F(KFolderStoreTest, EveryOneByteCorruptionOfASmallFileFailsCleanly) {
  {
    KFolderStore store;
    ASSERT_TRUE(store.Open(path_.c_str()));
    for (std::uint64_t id = 2; id <= 4; ++id) SaveRecord(store, id, {{"ParentID", id}});
    Commit(store);
  }
  const std::string good = FileBytes(path_);
  const std::string damaged = (folder_ / "damaged.kmf").string();
  int opened = 0;
  for (std::size_t i = 0; i < good.size(); ++i) {
    std::string bad = good;
    bad[i] = static_cast<char>(bad[i] ^ 0xFF);
    std::ofstream(damaged, std::ios::binary | std::ios::trunc) << bad;
    KFolderStore store;
    if (!store.Open(damaged.c_str())) continue;
    ++opened;
    try {
      for (std::uint64_t id = 2; id <= 4; ++id) {
        KFolder record;
        store.Load(id, &record);
      }
    } catch (const DbException&) {
      // a damaged database may also report itself this way
    }
  }
  EXPECT_GT(opened, 0);  // unused bytes of the pages change nothing
}

// header -> shell 100 -> input 200, sub-model 300 -> output 400; 500 belongs to nothing.
void SaveSmallTree(KFolderStore& store) {
  SaveRecord(store, kHeaderRecordId, {{"ShellModelID", 100}});
  SaveRecord(store, 100, {{"ParentID", 0}}, {{"Inputs", {200}}, {"Models", {300}}, {"Outputs", {}}});
  SaveRecord(store, 200, {{"ReferenceID", 0}, {"ForecastsModel", 100}});
  SaveRecord(store, 300, {{"ParentID", 100}}, {{"Inputs", {}}, {"Models", {}}, {"Outputs", {400}}});
  SaveRecord(store, 400, {{"ReferenceID", 0}, {"ForecastsModel", 300}});
  SaveRecord(store, kLayoutRecordId, {});
}

TEST_F(KFolderStoreTest, SaveSessionDropsRecordsThatNothingReaches) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  SaveRecord(store, 500, {{"ForecastsModel", 999}});
  EXPECT_TRUE(store.Exists(500));
  EXPECT_EQ(store.CountRecords(), 0u);  // nothing reaches the file before the commit

  ASSERT_TRUE(store.BeginSave(nullptr));
  ASSERT_TRUE(store.CommitSave());
  EXPECT_EQ(store.CountRecords(), 6u);
  EXPECT_FALSE(store.Exists(500));

  // Recalculating replaces sub-model 300 by 301; the output 400 of the old sub-model goes with it.
  for (int round = 0; round < 3; ++round) {
    const std::uint64_t oldModel = 300 + round, newModel = 301 + round;
    const std::uint64_t oldOutput = 400 + round, newOutput = 401 + round;
    ASSERT_TRUE(store.BeginSave(path_.c_str()));
    EXPECT_TRUE(store.Remove(oldModel));
    EXPECT_FALSE(store.Exists(oldModel));
    SaveRecord(store, 100, {}, {{"Inputs", {200}}, {"Models", {newModel}}});
    SaveRecord(store, newModel, {{"ParentID", 100}}, {{"Outputs", {newOutput}}});
    SaveRecord(store, newOutput, {{"ForecastsModel", newModel}});
    EXPECT_TRUE(store.Exists(oldOutput));  // still in the open file until the commit
    ASSERT_TRUE(store.CommitSave());
    EXPECT_EQ(store.CountRecords(), 6u) << round;
    EXPECT_FALSE(store.Exists(oldOutput));
    EXPECT_TRUE(store.Exists(newOutput));
  }
  EXPECT_EQ(FilesInFolder(), 1u);
}

TEST_F(KFolderStoreTest, SaveUnderANewPathCarriesRecordsNotRewritten) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();
  const std::string oldBytes = FileBytes(path_);
  ASSERT_TRUE(store.Open(path_.c_str()));
  const std::string copy = (folder_ / "copy.kmf").string();

  ASSERT_TRUE(store.BeginSave(copy.c_str()));
  SaveRecord(store, 100, {}, {{"Inputs", {200}}, {"Models", {300}}});  // only the top model changed
  ASSERT_TRUE(store.CommitSave());
  EXPECT_TRUE(store.IsOpenAt(copy.c_str()));
  EXPECT_EQ(store.CountRecords(), 6u);
  for (std::uint64_t id : {std::uint64_t{200}, std::uint64_t{300}, std::uint64_t{400}, kLayoutRecordId}) {
    EXPECT_TRUE(store.Exists(id)) << id;
  }
  store.Close();
  EXPECT_TRUE(FileBytes(path_) == oldBytes);
}

TEST_F(KFolderStoreTest, SaveUnderTheLongestNameTheFileSystemAllows) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  const std::string longest = (folder_ / (std::string(NAME_MAX - 4, 'm') + ".kmf")).string();
  ASSERT_TRUE(store.BeginSave(longest.c_str()));
  ASSERT_TRUE(store.CommitSave());
  EXPECT_TRUE(store.IsOpenAt(longest.c_str()));
  EXPECT_EQ(store.CountRecords(), 6u);
  store.Close();
  EXPECT_EQ(FilesInFolder(), 2u);  // the open file and the saved one: no new file is left behind
}

TEST_F(KFolderStoreTest, WithoutAHeaderASessionKeepsEveryRecord) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveRecord(store, 700, {});
  SaveRecord(store, 701, {});
  ASSERT_TRUE(store.BeginSave(nullptr));
  SaveRecord(store, 702, {});
  ASSERT_TRUE(store.CommitSave());
  EXPECT_EQ(store.CountRecords(), 3u);
}

TEST_F(KFolderStoreTest, OldFileSurvivesASaveThatFailsHalfWay) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();
  const std::string before = FileBytes(path_);
  ASSERT_TRUE(store.Open(path_.c_str()));

  // Given up half-way: the session's writes never reach the file; the removal waits for the next save.
  ASSERT_TRUE(store.BeginSave(nullptr));
  SaveRecord(store, 100, {}, {});
  EXPECT_TRUE(store.Remove(200));
  store.AbortSave();
  EXPECT_FALSE(store.Exists(200));

  // Failing at the last step: the target cannot be replaced (a folder took its name).
  const std::string target = (folder_ / "target.kmf").string();
  ASSERT_TRUE(store.BeginSave(target.c_str()));
  SaveRecord(store, 100, {}, {});
  fs::create_directories(fs::path(target) / "blocker");
  EXPECT_FALSE(store.CommitSave());
  EXPECT_TRUE(store.IsOpenAt(path_.c_str()));
  EXPECT_FALSE(store.IsSaving());
  store.Close();
  fs::remove_all(target);

  EXPECT_TRUE(FileBytes(path_) == before);
  EXPECT_EQ(FilesInFolder(), 1u);  // no new file is left behind
  ASSERT_TRUE(store.Open(path_.c_str()));
  EXPECT_EQ(store.CountRecords(), 6u);
}

TEST_F(KFolderStoreTest, ChangesReachTheFileOnlyWithACommit) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();
  const std::string saved = FileBytes(path_);

  // Edits and deletions are seen by reads at once, and dropped by a close without a save.
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveRecord(store, 100, {}, {{"Inputs", {}}, {"Models", {300}}});
  EXPECT_TRUE(store.Remove(200));
  EXPECT_FALSE(store.Exists(200));
  EXPECT_FALSE(store.Remove(200));
  EXPECT_TRUE(store.HasUnsavedChanges());
  store.Close();
  EXPECT_TRUE(FileBytes(path_) == saved);
  ASSERT_TRUE(store.Open(path_.c_str()));
  EXPECT_TRUE(store.Exists(200));
  EXPECT_FALSE(store.HasUnsavedChanges());

  // A commit that fails keeps the changes for the next one.
  EXPECT_TRUE(store.Remove(200));
  SaveRecord(store, 100, {}, {{"Inputs", {}}, {"Models", {300}}});
  const std::string blocked = (folder_ / "blocked.kmf").string();
  fs::create_directories(fs::path(blocked) / "blocker");
  ASSERT_TRUE(store.BeginSave(blocked.c_str()));
  EXPECT_FALSE(store.CommitSave());
  EXPECT_TRUE(store.HasUnsavedChanges());
  Commit(store);
  store.Close();
  ASSERT_TRUE(store.Open(path_.c_str()));
  EXPECT_FALSE(store.Exists(200));
  EXPECT_TRUE(store.Exists(400));
  EXPECT_EQ(store.CountRecords(), 5u);
}

TEST_F(KFolderStoreTest, SaveAsComparesFilesNotSpellings) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  const std::string link = (folder_ / "link.kmf").string();
  fs::create_hard_link(path_, link);
  EXPECT_TRUE(store.IsOpenAt(link.c_str()));
  EXPECT_FALSE(store.IsOpenAt((folder_ / "Model.kmf").c_str()));
}

TEST_F(KFolderStoreTest, OnlyAFileUnchangedSinceItsSaveSkipsTheFullCheck) {
  const char* state = std::getenv("XDG_STATE_HOME");
  const std::string previousState = state ? state : "";
  setenv("XDG_STATE_HOME", (folder_ / "state").c_str(), 1);
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  EXPECT_FALSE(IsUnchangedSinceSave(path_));  // never saved by this program
  Commit(store);
  store.Close();
  EXPECT_TRUE(IsUnchangedSinceSave(path_));
  EXPECT_TRUE(IsUnchangedSinceSave((folder_ / "." / "model.kmf").string()));
  ASSERT_TRUE(store.Open(path_.c_str()));
  store.Close();
  EXPECT_TRUE(IsUnchangedSinceSave(path_));  // opening and closing writes nothing

  // One changed byte, even with the same size and modification time, brings the check back.
  const auto modified = fs::last_write_time(path_);
  std::string bytes = FileBytes(path_);
  bytes[bytes.size() / 2] ^= 1;
  std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
  fs::last_write_time(path_, modified);
  EXPECT_FALSE(IsUnchangedSinceSave(path_));
  fs::copy_file(path_, folder_ / "copy.kmf");
  EXPECT_FALSE(IsUnchangedSinceSave((folder_ / "copy.kmf").string()));
  previousState.empty() ? unsetenv("XDG_STATE_HOME") : setenv("XDG_STATE_HOME", previousState.c_str(), 1);
}

// Opens the file at path as a user who may read but not write it: 0 when it opens with its records,
// 1 when not, 2 when no such user can reach the file. Root writes anywhere, so a root run asks as the
// user nobody, in a child process.
int OpenWithoutWritePermission(const std::string& path) {
  ::chmod(path.c_str(), 0444);
  const auto open = [&] {
    KFolderStore store;
    return store.Open(path.c_str()) && store.Exists(200) ? 0 : 1;
  };
  if (::geteuid() != 0) return open();
  const pid_t child = ::fork();
  if (child == 0) {
    const bool asNobody = ::setgid(65534) == 0 && ::setuid(65534) == 0 && ::access(path.c_str(), R_OK) == 0;
    ::_exit(asNobody ? open() : 2);
  }
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
  return WEXITSTATUS(status);
}

TEST_F(KFolderStoreTest, AFileTheUserMayOnlyReadOpens) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();
  const std::string saved = FileBytes(path_);
  const int opened = OpenWithoutWritePermission(path_);
  if (opened == 2) GTEST_SKIP() << "no user without write permission reaches " << path_;
  EXPECT_EQ(opened, 0);
  EXPECT_TRUE(FileBytes(path_) == saved);
}

mode_t ModeOf(const std::string& path) {
  struct stat info {};
  ::stat(path.c_str(), &info);
  return info.st_mode & 07777;
}

// Rewrites a record of the small tree with a mark in the file at path (opened through it) and commits.
bool SaveAgain(KFolderStore& store, const std::string& path, std::uint64_t mark) {
  if (!store.Open(path.c_str())) return false;
  SaveRecord(store, 200, {{"ReferenceID", mark}, {"ForecastsModel", 100}});
  return store.BeginSave(nullptr) && store.CommitSave();
}

std::uint64_t MarkIn(KFolderStore& store) {
  KFolder record;
  return store.Load(200, &record) ? record.GetFile("ReferenceID")->ReadId() : 0;
}

// A save keeps what the user set on the file: its mode, a symbolic link to it (even into another
// folder) and a read-only state, which refuses the save and names the file; Save As still works.
TEST_F(KFolderStoreTest, SaveKeepsModeLinksAndReadOnlyFiles) {
  fs::create_directories(folder_ / "real");
  const std::string real = (folder_ / "real" / "model.kmf").string();
  KFolderStore store;
  ASSERT_TRUE(store.Open(real.c_str()));
  SaveSmallTree(store);
  Commit(store);

  ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
  ASSERT_TRUE(SaveAgain(store, real, 600));
  EXPECT_EQ(ModeOf(real), 0640u);

  fs::create_symlink("real/model.kmf", path_);
  ASSERT_TRUE(SaveAgain(store, path_, 700));
  EXPECT_TRUE(fs::is_symlink(path_));
  EXPECT_EQ(ModeOf(real), 0640u);
  store.Close();
  ASSERT_TRUE(store.Open(real.c_str()));
  EXPECT_EQ(MarkIn(store), 700u);
  EXPECT_EQ(FilesInFolder(), 2u);  // the link and the real folder: no temporary beside the link
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_ / "real"), fs::directory_iterator()), 1);

  ASSERT_EQ(::chmod(real.c_str(), 0444), 0);
  const std::string before = FileBytes(real);
  for (const std::string& named : {real, path_}) {
    ASSERT_TRUE(store.Open(named.c_str()));
    SaveRecord(store, 200, {{"ReferenceID", 800}, {"ForecastsModel", 100}});
    EXPECT_FALSE(store.BeginSave(nullptr)) << named;
    EXPECT_NE(store.SaveError().find("\"" + named + "\""), std::string::npos) << store.SaveError();
    EXPECT_TRUE(FileBytes(real) == before);
  }
  // A file that cannot be made beside the target is told with the system's reason.
  const std::string lost = (folder_ / "gone" / "model.kmf").string();
  EXPECT_FALSE(store.BeginSave(lost.c_str()));
  EXPECT_EQ(store.SaveError(), "Cannot create a file beside \"" + lost + "\": No such file or directory");
  const std::string other = (folder_ / "other.kmf").string();
  ASSERT_TRUE(store.BeginSave(other.c_str()));
  ASSERT_TRUE(store.CommitSave());
  EXPECT_TRUE(store.SaveError().empty());
  EXPECT_EQ(MarkIn(store), 800u);
  EXPECT_EQ(FileBytes(real), before);
}

// What a killed or refused save leaves beside the model goes at the next open or save: the
// temporaries of writers that are gone. Those of a running program and of other files stay.
TEST_F(KFolderStoreTest, TemporariesOfGoneWritersAreRemoved) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();

  // A writer killed in the middle of its save.
  const pid_t killed = ::fork();
  if (killed == 0) {
    KFolderStore writer;
    if (writer.Open(path_.c_str()) && writer.BeginSave(nullptr)) {
      SaveRecord(writer, 900, {});
      ::raise(SIGKILL);
    }
    ::_exit(1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(killed, &status, 0), killed);
  ASSERT_TRUE(WIFSIGNALED(status));
  const std::string dead = std::to_string(killed), running = std::to_string(::getppid());
  const std::vector<std::string> gone = {"model.kmf.saving." + dead + ".0", "__db.model.kmf.saving." + dead + ".3"};
  const std::vector<std::string> kept = {"model.kmf.saving." + running + ".0", "other.kmf.saving." + dead + ".0",
                                         "model.kmf.saving." + dead};
  for (const std::string& name : gone) std::ofstream(folder_ / name) << "left";
  for (const std::string& name : kept) std::ofstream(folder_ / name) << "left";
  ASSERT_GT(FilesInFolder(), 1 + gone.size() + kept.size());  // the killed save's own temporary too

  for (const bool bySave : {false, true}) {
    SCOPED_TRACE(bySave ? "save" : "open");
    if (bySave)
      for (const std::string& name : gone) std::ofstream(folder_ / name) << "left";
    ASSERT_TRUE(store.Open(path_.c_str()));
    if (bySave) Commit(store);
    for (const std::string& name : gone) EXPECT_FALSE(fs::exists(folder_ / name)) << name;
    for (const std::string& name : kept) EXPECT_TRUE(fs::exists(folder_ / name)) << name;
    EXPECT_EQ(FilesInFolder(), 1 + kept.size());
    store.Close();
  }
}

// A save that runs out of room (here: the file size limit) removes all it created.
TEST_F(KFolderStoreTest, ASaveWithoutRoomLeavesNothingBehind) {
  KFolderStore store;
  ASSERT_TRUE(store.Open(path_.c_str()));
  SaveSmallTree(store);
  Commit(store);
  store.Close();
  const std::string before = FileBytes(path_);
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 4096, before.size() + 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    KFolderStore writer;
    bool saved = false;
    try {
      if (!writer.Open(path_.c_str()) || !writer.BeginSave(nullptr)) ::_exit(2);
      char text[kIdTextSize];
      for (std::uint64_t id = 1000; id < 1100; ++id) {
        KFolder record(IdToText(id, text));
        const std::string bulk(4000, 'x');
        record.GetFile("Bulk")->Write(bulk.data(), bulk.size());
        writer.Save(id, &record);
      }
      saved = writer.CommitSave();
    } catch (...) {
      writer.AbortSave();
    }
    ::_exit(saved ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(FilesInFolder(), 1u);
  EXPECT_TRUE(FileBytes(path_) == before);
}

TEST(RecordLinks, NamesEveryLinkedIdOnce) {
  KFolder model("100");
  model.GetFile("ParentID")->WriteId(0);
  KFile* inputs = model.GetFile("Inputs");
  inputs->WriteInt(3);  // claims three but holds two
  inputs->WriteId(5);
  inputs->WriteId(6);
  model.GetFile("ReferencedModels")->WriteInt(1);
  model.GetFile("ReferencedModels")->WriteId(8);
  EXPECT_EQ(RecordLinks(model), (std::vector<std::uint64_t>{5, 6, 8}));
}

}  // namespace
