/*
 * Tests of the engine core. They cover id drawing, lookups by id, ClearObjects, the name map's
 * save and load, the model-class registry, log lines and the last-error text. The CoreTest cases
 * run inside the ModelFileTest fixture. The others use whatever state GetCurrentEngineState
 * returns, which is the default state when no scope is open.
 */
#include "engine/core/KEngineCore.h"
#include "tests/support/NvTestSupport.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "tests/support/ModelFileTest.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

using CoreTest = ModelFileTest;

// NewObjectId floors Ids().Next() * 10000. The state's generator is built with the range 1 to
// 4294967295, so ids run from 10000 up to just under 4294967295 * 10000 = 42949672950000. A
// thousand draws also check that no drawn id collides with a stored record.
TEST_F(CoreTest, NewIdsLieInTheirRangeAndAvoidStoredRecords) {
  for (int i = 0; i < 1000; ++i) {
    const std::uint64_t id = NewObjectId();
    EXPECT_GE(id, 10000u);
    EXPECT_LT(id, 42949672950000u);
    EXPECT_FALSE(GetFolderStore()->Exists(id));
  }
}

TEST_F(CoreTest, LookupsOfIdZeroOrUnknownIdsAreNull) {
  EXPECT_EQ(FindChannel(0), nullptr);
  EXPECT_EQ(FindModel(0), nullptr);
  EXPECT_EQ(FindChannel(123456), nullptr);
  EXPECT_FALSE(DeleteChannel(123456));
  EXPECT_FALSE(DeleteModel(123456));
}

// The series is created with new and never deleted here, because ClearObjects must delete it
// through the channel cache.
TEST_F(CoreTest, ClearObjectsDeletesLiveSeriesEmptiesNamesAndClosesTheFile) {
  auto* series = new KChannel;
  series->SetName("Close");
  const std::uint64_t id = series->GetId();
  EXPECT_EQ(FindChannel(id), series);
  ClearObjects();
  EXPECT_TRUE(GetChannelCache()->IsEmpty());
  EXPECT_EQ(GetNameMap()->Count(), 0u);
  EXPECT_FALSE(GetFolderStore()->IsOpen());
  // A second call must not fail on caches that are already empty.
  ClearObjects();  // with empty caches: only the map and the store
  EXPECT_EQ(FindChannel(id), nullptr);
}

// Insert refuses a name that another id already holds, so 30 "A" returns false. FindId returns 0
// for an unknown name.
TEST(KNameMap, SaveLoadRoundTripKeepsFirstOfRepeatedIdsOrNames) {
  KNameMap names;
  EXPECT_TRUE(names.Insert(20, "B"));
  EXPECT_TRUE(names.Insert(10, "A"));
  EXPECT_FALSE(names.Insert(30, "A"));
  EXPECT_EQ(names.FindId("a"), 0u);  // case-sensitive
  KFolder folder("1");
  ASSERT_TRUE(names.Save(&folder));
  KNameMap loaded;
  ASSERT_TRUE(loaded.Load(&folder));
  EXPECT_STREQ(loaded.GetName(10), "A");
  EXPECT_EQ(loaded.FindId("B"), 20u);

  // Hand-made files with a repeated id (10) and a repeated name ("A").
  KFolder repeated("1");
  KFile* ids = repeated.GetFile("MapIDs");
  KFile* texts = repeated.GetFile("MapNames");
  // Loading keeps the first entry for each id and for each name. 10 "A" is kept, 10 "C" repeats id
  // 10, 11 "A" repeats name "A", and 12 "D" is kept, which gives a count of 2.
  const std::pair<std::uint64_t, const char*> entries[] = {{10, "A"}, {10, "C"}, {11, "A"}, {12, "D"}};
  for (auto [id, text] : entries) {
    ids->WriteId(id);
    texts->WriteString(text);
  }
  repeated.GetFile("NameCount")->WriteInt(4);
  ASSERT_TRUE(loaded.Load(&repeated));
  EXPECT_EQ(loaded.Count(), 2u);
  EXPECT_STREQ(loaded.GetName(10), "A");
  EXPECT_EQ(loaded.GetName(11), nullptr);
  EXPECT_EQ(loaded.FindId("D"), 12u);

  // A count larger than the files hold, or below 1, stops at what is there.
  repeated.GetFile("NameCount")->Seek(0);
  // The files hold only four entries, so a huge count still yields the same two names. A count of
  // -1 reads none, which gives a count of 0.
  repeated.GetFile("NameCount")->WriteInt(2000000000);
  ASSERT_TRUE(loaded.Load(&repeated));
  EXPECT_EQ(loaded.Count(), 2u);
  repeated.GetFile("NameCount")->Seek(0);
  repeated.GetFile("NameCount")->WriteInt(-1);
  ASSERT_TRUE(loaded.Load(&repeated));
  EXPECT_EQ(loaded.Count(), 0u);
}

// A model that loads when its record says so and counts its deletions.
int g_deleted = 0;
// Load returns whatever bool the record's "LoadsFine" file holds. The destructor counts deletions,
// so the test can see that CreateModelFromFolder deletes a model whose Load fails.
class TestModel : public KBaseModel {
 public:
  ~TestModel() override { ++g_deleted; }
  bool Load(KFolder* folder) override {
    KFile* ok = folder->GetFile("LoadsFine");
    ok->Seek(0);
    return ok->ReadBool();
  }
};
KBaseModel* MakeTestModel() { return new TestModel; }

TEST(ModelClassRegistry, CreatesByExactNameAndFromFolders) {
  // The static local makes registration run only once per process, even when the test body runs
  // again.
  static const bool registered = RegisterModelClass({"KTestModel", &MakeTestModel});
  ASSERT_TRUE(registered);
  std::unique_ptr<KBaseModel> model(CreateModelByClassName("KTestModel"));
  EXPECT_NE(dynamic_cast<TestModel*>(model.get()), nullptr);
  EXPECT_EQ(CreateModelByClassName("ktestmodel"), nullptr);
  EXPECT_EQ(CreateModelByClassName("KShellModel"), nullptr);
  EXPECT_EQ(CreateModelByClassName(nullptr), nullptr);

  KFolder folder("77");
  EXPECT_EQ(ReadModelClassName(&folder), nullptr);
  EXPECT_EQ(CreateModelFromFolder(&folder), nullptr);
  WriteModelClassName("KTestModel", &folder);
  EXPECT_STREQ(ReadModelClassName(&folder), "KTestModel");
  const int deletedBefore = g_deleted;
  // The folder has a class name but no "LoadsFine" value yet.
  EXPECT_EQ(CreateModelFromFolder(&folder), nullptr);  // its Load fails: deleted again
  EXPECT_EQ(g_deleted, deletedBefore + 1);
  folder.GetFile("LoadsFine")->WriteBool(true);
  std::unique_ptr<KBaseModel> loaded(CreateModelFromFolder(&folder));
  EXPECT_NE(loaded, nullptr);
}

std::time_t FixedClock() {
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  // tm_mon is zero-based, so 11 prints as "Dec". With tm_isdst at -1, mktime decides daylight
  // saving itself, so ctime shows the same wall-clock time back.
  moment.tm_mon = 11;
  moment.tm_mday = 10;
  moment.tm_hour = 19;
  moment.tm_min = 24;
  moment.tm_sec = 35;
  moment.tm_isdst = -1;
  return std::mktime(&moment);  // local time, as ctime shows it
}

TEST(EngineLog, LinesHaveTheCtimeFormAndGoToLogTxtInTheCurrentFolder) {
  EXPECT_EQ(LogLine(FixedClock(), "ADDED"), "Thu Dec 10 19:24:35 2026 - ADDED\n");

  const std::filesystem::path folder = nvtest::TestFolder();
  const std::filesystem::path previous = std::filesystem::current_path();

  // The engine is restarted with the test folder as the current folder, so log.txt is created
  // there. The clock, the folder and a running engine are restored before the file is read.
  ShutdownEngine();
  std::filesystem::current_path(folder);
  SetLogClock(&FixedClock);
  StartEngine();
  WriteObjectLog("Close", "ShellModel", "CALCULATION ENDED - OK \n\n");
  WriteObjectLog(nullptr, "ShellModel", "UNKNOWN ERROR");
  WriteObjectLog("Close", nullptr, nullptr);
  ShutdownEngine();
  SetLogClock(nullptr);
  std::filesystem::current_path(previous);
  StartEngine();

  std::ifstream in(folder / "log.txt");
  std::stringstream text;
  text << in.rdbuf();
  const std::string stamp = "Thu Dec 10 19:24:35 2026 - ";
  // WriteObjectLog leaves out the "Series:" or "Model:" part when it is null and ends each line
  // with one "\n". The text that already ends in "\n\n" therefore gets three newlines, and a null
  // text leaves "Series: Close - ".
  EXPECT_EQ(text.str(), stamp + "KESTRIX ENGINE STARTED\n" + stamp +
                            "Series: Close - Model: ShellModel - CALCULATION ENDED - OK \n\n\n" + stamp +
                            "Model: ShellModel - UNKNOWN ERROR\n" + stamp + "Series: Close - \n" + stamp +
                            "KESTRIX ENGINE SHUT DOWN\n\n");
  std::filesystem::remove_all(folder);
}

TEST(LastErrorText, EmptyReadsAsNull) {
  SetLastErrorText("Calculating");
  EXPECT_STREQ(GetLastErrorText(), "Calculating");
  // An empty string is stored as empty text, so GetLastErrorText reads it as null.
  SetLastErrorText("");
  EXPECT_EQ(GetLastErrorText(), nullptr);
  SetLastErrorText("x");
  SetLastErrorText(nullptr);
  EXPECT_EQ(GetLastErrorText(), nullptr);
}

}  // namespace
