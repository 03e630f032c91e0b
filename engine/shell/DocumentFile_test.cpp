// A model file behaves as a document: the file changes only when a save commits, a failed save keeps
// every edit for the next one, and Save As names files as the file system does.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolder.h"
#include "engine/store/RecordLinks.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"

namespace {

namespace fs = std::filesystem;

class DocumentFile : public ModelFileTest {
 protected:
  static std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // A calculated model of three series saved into the test's file and closed again.
  void SaveCalculatedModel() {
    auto* model = new KShellModel();
    ASSERT_TRUE(AddGeneratedSeries(*model, 3, 60));
    model->Calculate();
    ASSERT_TRUE(model->IsFitted());
    ASSERT_TRUE(model->SaveFile(Path().c_str()));
    delete model;
    ClearObjects();
  }
  static KShellModel* Open(const std::string& path) {
    auto* model = new KShellModel();
    EXPECT_TRUE(model->LoadFile(path.c_str()));
    return model;
  }
};

// Every action a user takes on an open model, each of which used to reach the file at once.
const struct Edit {
  const char* name;
  void (*apply)(KShellModel&);
} kEdits[] = {
    {"add", [](KShellModel& m) { ASSERT_NE(m.AddSeries(), nullptr); }},
    {"delete", [](KShellModel& m) { ASSERT_TRUE(m.RemoveInput(1)); }},
    {"calculate", [](KShellModel& m) { m.Calculate(); }},
    {"edit",
     [](KShellModel& m) {
       m.SetName("Renamed");
       ASSERT_TRUE(m.GetInput(0)->SetPoint(0, 1234.5, NoValue(), NoValue()));
     }},
    {"all",
     [](KShellModel& m) {
       ASSERT_TRUE(m.RemoveInput(0));
       m.Calculate();
       ASSERT_NE(m.AddNamedSeries("Fresh"), nullptr);
       m.Calculate();
     }},
};

TEST_F(DocumentFile, CloseWithoutSavingLeavesTheFileAsItWas) {
  SaveCalculatedModel();
  const std::string saved = Bytes(Path());
  for (const Edit& edit : kEdits) {
    KShellModel* model = Open(Path());
    edit.apply(*model);
    delete model;
    ClearObjects();
    EXPECT_TRUE(Bytes(Path()) == saved) << edit.name;
  }
  KShellModel* model = Open(Path());
  EXPECT_EQ(model->NumInputs(), 3);
  EXPECT_STREQ(model->GetName(), "Model");
  model->Calculate();
  EXPECT_TRUE(model->IsFitted());
}

TEST_F(DocumentFile, LoadingAPathThatIsNoModelFileWritesNothing) {
  ClearObjects();
  const fs::path folder = fs::path(Path()).parent_path();
  fs::create_directory(folder / "a folder.kmf");
  std::ofstream(folder / "empty.kmf");  // as a program that is about to write it leaves it
  for (const fs::path& path :
       {folder / "gone.kmf", folder / "no folder" / "gone.kmf", folder / "a folder.kmf", folder / "empty.kmf"}) {
    auto* model = new KShellModel();
    EXPECT_FALSE(model->LoadFile(path.string().c_str())) << path;
    EXPECT_EQ(fs::exists(path), path.stem() != "gone") << path;
    if (fs::is_regular_file(path)) {
      EXPECT_EQ(fs::file_size(path), 0u) << path;
    }
    EXPECT_FALSE(Store()->IsOpen()) << path;
    delete model;
    ClearObjects();
  }
}

TEST_F(DocumentFile, AFailedSaveKeepsEveryEditForTheNextOne) {
  SaveCalculatedModel();
  KShellModel* model = Open(Path());
  model->SetName("Edited");
  ASSERT_TRUE(model->RemoveInput(2));
  ASSERT_TRUE(model->GetInput(0)->SetPoint(0, 1234.5, NoValue(), NoValue()));
  model->Calculate();
  ASSERT_TRUE(model->IsFitted());
  const std::vector<double> forecasts = AllForecasts(*model);

  // The save writes every record, then cannot put the new file in place: a folder has the name.
  const std::string blocked = (fs::path(Path()).parent_path() / "blocked.kmf").string();
  fs::create_directories(fs::path(blocked) / "inside");
  const std::string before = Bytes(Path());
  EXPECT_FALSE(model->SaveFile(blocked.c_str()));
  EXPECT_TRUE(model->IsModified());
  EXPECT_TRUE(Bytes(Path()) == before);

  ASSERT_TRUE(model->SaveFile(nullptr));
  EXPECT_FALSE(model->IsModified());
  delete model;
  ClearObjects();
  model = Open(Path());
  EXPECT_STREQ(model->GetName(), "Edited");
  ASSERT_EQ(model->NumInputs(), 2);
  EXPECT_EQ(model->GetInput(0)->GetValue(0), 1234.5);
  EXPECT_TRUE(model->IsFitted());
  EXPECT_EQ(AllForecasts(*model), forecasts);
}

TEST_F(DocumentFile, SaveAsToANameDifferingInCaseMakesASecondFile) {
  SaveCalculatedModel();
  const std::string saved = Bytes(Path());
  KShellModel* model = Open(Path());
  model->SetName("Second");
  const std::string variant = (fs::path(Path()).parent_path() / "Model.kmf").string();
  ASSERT_TRUE(model->SaveFile(variant.c_str()));
  delete model;
  ClearObjects();
  EXPECT_TRUE(Bytes(Path()) == saved);
  EXPECT_STREQ(Open(variant)->GetName(), "Second");
  ClearObjects();
  EXPECT_STREQ(Open(Path())->GetName(), "Model");

  // A hard link names the same file: saving through it replaces the open file.
  ClearObjects();
  const std::string link = (fs::path(Path()).parent_path() / "link.kmf").string();
  fs::create_hard_link(Path(), link);
  model = Open(Path());
  model->SetName("Linked");
  ASSERT_TRUE(model->SaveFile(link.c_str()));
  EXPECT_EQ(Store()->GetPath(), Path());
}

// A caller's own record (the program's window layout) goes into the model's save: on a new file, whose
// save creates it, and on the open file; a refused save writes neither.
TEST_F(DocumentFile, ExtraRecordsGoIntoTheSameSave) {
  Store()->Close();  // a model not saved yet: no file is open
  auto* model = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*model, 2, 30));
  KFolder layout("18446744073709551615");
  KFile* width = layout.GetFolder("Layout")->GetFile("Width");
  width->WriteInt(640);
  auto savedWidth = [&](const std::string& path) {
    ClearObjects();
    delete Open(path);
    KFolder record;
    const int width =
        Store()->Load(kLayoutRecordId, &record) ? record.GetFolder("Layout")->GetFile("Width")->ReadInt() : -1;
    ClearObjects();
    return width;
  };

  const std::string blocked = (fs::path(Path()).parent_path() / "blocked.kmf").string();
  fs::create_directories(fs::path(blocked) / "inside");
  EXPECT_FALSE(model->SaveFile(blocked.c_str(), {{kLayoutRecordId, &layout}}));
  ASSERT_TRUE(model->SaveFile(Path().c_str(), {{kLayoutRecordId, &layout}}));
  delete model;
  EXPECT_EQ(savedWidth(Path()), 640);

  model = Open(Path());
  width->Seek(0);
  width->WriteInt(800);
  ASSERT_TRUE(model->SaveFile(nullptr, {{kLayoutRecordId, &layout}}));
  delete model;
  EXPECT_EQ(savedWidth(Path()), 800);
}

}  // namespace
