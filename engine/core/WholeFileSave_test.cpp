// Whole-file saves of a model tree: replaced sub-trees leave no records behind, and a save under a new
// path carries the records of objects that were never loaded.
#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/store/RecordLinks.h"
#include "tests/support/ModelFileTest.h"

#include <gtest/gtest.h>

namespace {

using WholeFileSave = ModelFileTest;

KChannel* NewSeries(double value) {
  auto* series = new KChannel;
  series->InsertPoint(40000, value, value - 1, value + 1);
  return series;
}

// The header record names the top model; then the tree writes what is missing or changed.
bool SaveWholeFile(KBaseModel& top, const char* path) {
  KFolderStore* store = GetFolderStore();
  if (!store->BeginSave(path)) return false;
  KFolder header("1");
  GetNameMap()->Save(header.GetFolder("ChannelNames"));
  header.GetFile("ShellModelID")->WriteId(top.GetId());
  const bool written = store->Save(kHeaderRecordId, &header) && top.SaveAll();
  if (!written) {
    store->AbortSave();
    return false;
  }
  return store->CommitSave();
}

TEST_F(WholeFileSave, RecalculatingAndSavingKeepsTheRecordCountStable) {
  auto* top = new KBaseModel;
  top->InsertInput(NewSeries(1), 0);
  auto replaceSubModel = [&] {
    if (top->NumModels() > 0) top->RemoveModel(0);  // the sub-model's record goes, its series' records stay
    auto* sub = new KBaseModel;
    sub->InsertInput(NewSeries(2), 0);
    sub->InsertOutput(NewSeries(3), 0);
    top->InsertModel(sub, 0);
  };
  replaceSubModel();
  ASSERT_TRUE(SaveWholeFile(*top, nullptr));
  const std::size_t records = GetFolderStore()->CountRecords();
  EXPECT_EQ(records, 6u);  // header, two models, three series
  for (int round = 0; round < 3; ++round) {
    replaceSubModel();
    ASSERT_TRUE(SaveWholeFile(*top, nullptr));
    EXPECT_EQ(GetFolderStore()->CountRecords(), records) << round;
  }
}

TEST_F(WholeFileSave, SavingUnderANewPathCarriesObjectsNotYetLoaded) {
  auto* top = new KBaseModel;
  auto* sub = new KBaseModel;
  sub->InsertOutput(NewSeries(5), 0);
  top->InsertModel(sub, 0);
  top->InsertInput(NewSeries(4), 0);
  ASSERT_TRUE(SaveWholeFile(*top, nullptr));
  const std::size_t records = GetFolderStore()->CountRecords();
  const std::uint64_t topId = top->GetId(), subId = sub->GetId(), inputId = top->GetInput(0)->GetId();

  // Nothing of the tree is loaded in the reopened file; only the header is rewritten.
  ClearObjects();
  Reopen();
  const std::string copy = (folder_ / "copy.kmf").string();
  ASSERT_TRUE(GetFolderStore()->BeginSave(copy.c_str()));
  KFolder header("1");
  header.GetFile("ShellModelID")->WriteId(topId);
  ASSERT_TRUE(GetFolderStore()->Save(kHeaderRecordId, &header));
  ASSERT_TRUE(GetFolderStore()->CommitSave());
  EXPECT_TRUE(GetFolderStore()->IsOpenAt(copy.c_str()));
  EXPECT_EQ(GetFolderStore()->CountRecords(), records);
  for (std::uint64_t id : {topId, subId, inputId}) EXPECT_TRUE(GetFolderStore()->Exists(id)) << id;
  KChannel* input = FindChannel(inputId);
  ASSERT_NE(input, nullptr);
  EXPECT_EQ(input->GetValue(0), 4);
}

}  // namespace
