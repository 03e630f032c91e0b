// A model's record in a real model file.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "tests/support/ModelFileTest.h"

// Two ways of letting go behave differently. Removing an input deletes its record from the store
// at once. Destroying the model deletes only the live objects, so the record of the kept input and
// the model's own record both remain.
TEST_F(ModelFileTest, RemovingAnInputDeletesItsRecordDeletingTheModelDoesNot) {
  auto model = std::make_unique<KBaseModel>();
  auto* removed = new KChannel();
  auto* kept = new KChannel();
  model->InsertInput(removed, 0);
  model->InsertInput(kept, 1);
  uint64_t removedId = removed->GetId(), keptId = kept->GetId();
  // SaveAll writes the records of the model and both inputs, so the input removed next has a
  // record to lose.
  ASSERT_TRUE(model->SaveAll());
  ASSERT_TRUE(Store()->Exists(removedId));

  ASSERT_TRUE(model->RemoveInput(0));
  EXPECT_FALSE(Store()->Exists(removedId));
  // The kept input moves down from index 1 to index 0.
  EXPECT_EQ(model->GetInput(0)->GetId(), keptId);

  uint64_t modelId = model->GetId();
  model.reset();
  EXPECT_TRUE(Store()->Exists(keptId));
  EXPECT_TRUE(Store()->Exists(modelId));
}

// A removed sub-model is gone with everything below it: no lookup brings a part back from the file's
// records until the next save drops them there.
TEST_F(ModelFileTest, RemovingASubModelTakesTheRecordsOfItsPartsAlong) {
  auto top = std::make_unique<KBaseModel>();
  auto* part = new KBaseModel();
  auto* inner = new KBaseModel();
  auto* series = new KChannel();
  inner->InsertInput(series, 0);
  part->InsertModel(inner, 0);
  top->InsertModel(part, 0);
  const uint64_t ids[] = {part->GetId(), inner->GetId(), series->GetId()};
  ASSERT_TRUE(top->SaveAll());

  // Removing the sub-model deletes three records: part, inner and series. FindModel and
  // FindChannel then return null, so the caches do not load them back from the file.
  ASSERT_TRUE(top->RemoveModel(0));
  for (uint64_t id : ids) EXPECT_FALSE(Store()->Exists(id)) << id;
  EXPECT_FALSE(FindModel(ids[1]));
  EXPECT_FALSE(FindChannel(ids[2]));
  // The top model's own record is untouched by the removal.
  EXPECT_TRUE(Store()->Exists(top->GetId()));
}

// Save writes only into the folder named by the text of the model's id. A refused call leaves the
// folder without any files, and a null folder is refused the same way.
TEST_F(ModelFileTest, SaveRefusesAFolderOfAnotherId) {
  KBaseModel model;
  KFolder folder("12345");
  EXPECT_FALSE(model.Save(&folder));
  EXPECT_TRUE(folder.Children().empty());
  EXPECT_FALSE(model.Save(nullptr));
}

// A record loads only into a model whose id no live model holds. While the saved model lives,
// another model refuses the record. After reset the record loads, the loaded model is registered
// under that id, and its input resolves on first access.
TEST_F(ModelFileTest, SavedRecordLoadsIntoAnotherModel) {
  auto model = std::make_unique<KBaseModel>();
  auto* input = new KChannel();
  model->InsertInput(input, 0);
  // The fitted flag is raised before saving so that the record carries it and the loaded model
  // reports it.
  model->SetFitted(true);
  uint64_t id = model->GetId(), inputId = input->GetId();
  ASSERT_TRUE(model->SaveAll());
  EXPECT_FALSE(model->IsModified());

  KFolder record;
  ASSERT_TRUE(Store()->Load(id, &record));
  KBaseModel other;
  EXPECT_FALSE(other.Load(&record));  // the id belongs to a live model

  model.reset();  // deletes the input object; its record stays
  KFolder again;
  ASSERT_TRUE(Store()->Load(id, &again));
  KBaseModel loaded;
  ASSERT_TRUE(loaded.Load(&again));
  EXPECT_EQ(loaded.GetId(), id);
  EXPECT_EQ(FindModel(id), &loaded);
  EXPECT_TRUE(loaded.IsFitted());
  EXPECT_FALSE(loaded.IsModified());
  ASSERT_EQ(loaded.NumInputs(), 1);
  ASSERT_NE(loaded.GetInput(0), nullptr);  // loaded lazily from the file
  EXPECT_EQ(loaded.GetInput(0)->GetId(), inputId);
}

// A record is built by hand: the three lists are each written as a zero count and no ids follow.
// StoreAndReload then puts it in the store and reads it back into record.
TEST_F(ModelFileTest, RecordWithEmptyListsLoadsAModelWithoutSeries) {
  const uint64_t id = 987654321;
  KFolder folder("987654321");
  folder.GetFile("ModelID")->WriteId(id);
  folder.GetFile("ParentID")->WriteId(0);
  for (const char* list : {"Inputs", "Models", "Outputs"}) folder.GetFile(list)->WriteInt(0);
  folder.GetFile("NeedFit")->WriteBool(false);
  KFolder record;
  ASSERT_TRUE(StoreAndReload(id, folder, record));
  KBaseModel model;
  ASSERT_TRUE(model.Load(&record));
  EXPECT_EQ(model.GetId(), id);
  EXPECT_EQ(model.NumInputs() + model.NumOutputs() + model.NumModels(), 0);
  EXPECT_FALSE(model.IsFitted());
}

// Both kinds of damage fail the load. In the first, the Models list names the model's own id, and
// the model is left listing no sub-models. In the second, the Inputs count is either negative or
// larger than the ids that follow.
TEST_F(ModelFileTest, DamagedListsFailTheLoad) {
  const uint64_t id = 55555;
  {
    KFolder folder("55555");
    folder.GetFile("ModelID")->WriteId(id);
    KFile* models = folder.GetFile("Models");
    models->WriteInt(1);
    models->WriteId(id);  // its own sub-model
    KFolder record;
    ASSERT_TRUE(StoreAndReload(id, folder, record));
    auto model = std::make_unique<KBaseModel>();
    EXPECT_FALSE(model->Load(&record));
    EXPECT_EQ(model->NumModels(), 0);
  }
  // With -1 the count itself is refused. With 2 the list is short, because only one 8-byte id
  // follows.
  for (int count : {-1, 2}) {
    KFolder folder("55555");
    folder.GetFile("ModelID")->WriteId(id);
    KFile* inputs = folder.GetFile("Inputs");
    inputs->WriteInt(count);
    inputs->WriteId(77);  // one id where two are announced
    KFolder record;
    ASSERT_TRUE(StoreAndReload(id, folder, record));
    KBaseModel model;
    EXPECT_FALSE(model.Load(&record)) << count;
  }
}

// ForeLen is accepted from 1 through kMaxForecastLength. Zero, negative values, one past the
// maximum and the largest int32 all fail the load.
TEST_F(ModelFileTest, StatModelRecordWithAForecastLengthOutOfRangeFailsTheLoad) {
  const struct {
    int foreLen;
    bool loads;
  } cases[] = {{1, true},   {KStatModel::kMaxForecastLength, true},      {0, false},
               {-3, false}, {KStatModel::kMaxForecastLength + 1, false}, {2147483647, false}};
  // The pre-increment gives each case its own id and folder name, from 555001 for the first case
  // to 555006 for the last.
  uint64_t id = 555000;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.foreLen);
    KFolder folder(std::to_string(++id).c_str());
    folder.GetFile("ModelID")->WriteId(id);
    folder.GetFile("ParentID")->WriteId(0);
    for (const char* list : {"Inputs", "Models", "Outputs"}) folder.GetFile(list)->WriteInt(0);
    folder.GetFile("NeedFit")->WriteBool(false);
    folder.GetFile("TimeUnit")->WriteInt(3);
    folder.GetFile("TimeStep")->WriteInt(1);
    folder.GetFile("ForeLen")->WriteInt(c.foreLen);
    folder.GetFile("Confidence")->WriteDouble(0.95);
    KFolder record;
    ASSERT_TRUE(StoreAndReload(id, folder, record));
    KStatModel model;
    EXPECT_EQ(model.Load(&record), c.loads);
  }
}
