// Document layouts through the model file: a table document, the tree document and frame placements
// are written, the program restarts (a child process of this test reads the file), and every value
// comes back; damaged layouts open promptly with every frame visible.
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/ui/documents/test/DocumentsTestShell.h"

#include <QCoreApplication>
#include <QMdiSubWindow>
#include <QProcess>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint64_t kLayoutRecord = 0xFFFFFFFFFFFFFFFFull;
// Set for the child process: the model file to reopen.
constexpr const char* kReopenVariable = "KX_DOCUMENTS_REOPEN";

// Each test drives a DocumentsTestShell attached to a real main window with an MDI area, over
// ModelFileTest's model store.
class DocumentLayoutsTest : public ModelFileTest {
 protected:
  static void SetUpTestSuite() { nvtest::StartOffscreenQt(); }
  static void TearDownTestSuite() { nvtest::StopOffscreenQt(); }

  void SetUp() override {
    // In the child process the variable names the file the parent wrote, and that file is opened
    // in place instead of the new model file that ModelFileTest::SetUp makes.
    if (const char* file = std::getenv(kReopenVariable)) {
      path_ = file;
      ASSERT_TRUE(Store()->Open(path_.c_str()));
    } else {
      ModelFileTest::SetUp();
    }
    // setCentralWidget makes the main window own mdiArea_, so the raw pointer needs no delete of
    // its own.
    mainWindow_.setCentralWidget(mdiArea_);
    shell_.Attach(mainWindow_, *mdiArea_);
    mainWindow_.resize(1000, 750);
    mainWindow_.show();
    ASSERT_TRUE(shell_.shell.InitShell());
  }
  void TearDown() override {
    shell_.shell.CloseShell();
    ModelFileTest::TearDown();
  }

  VIdDocument* Add(int type, std::uint64_t id) { return shell_.shell.AddDocument(type, id); }
  QMdiSubWindow* SubWindow(VIdDocument* document) { return shell_.Windows().SubWindowOf(*document); }
  // The document's first view, or null when it is no GridTestView.
  GridTestView* Grid(VIdDocument* document) { return dynamic_cast<GridTestView*>(document->Views().front()); }

  QMainWindow mainWindow_;
  QMdiArea* mdiArea_ = new QMdiArea;
  DocumentsTestShell shell_;
};

// The documents of the layout: (type, id) with each one's "FormLayout" as folder "<type>".
void WriteLayouts(KFolder& record, std::initializer_list<std::pair<int, VIdDocument*>> documents) {
  // Each document's id goes into "DocID" under a folder named after its type, so the reader finds
  // every document by its type.
  for (auto [type, document] : documents) {
    KFolder* form = record.GetFolder(std::to_string(type).c_str());
    form->GetFile("DocID")->WriteId(document->GetID());
    ASSERT_TRUE(static_cast<KDocument*>(document)->WriteLayout(form->GetFolder("FormLayout")));
  }
}

TEST_F(DocumentLayoutsTest, TableTreeAndPlacementsSurviveARestart) {
  auto* top = new KShellModel();
  ASSERT_TRUE(AddGeneratedSeries(*top, 2, 60));
  top->Calculate();
  // The first input of the first model is what the table document (type 2) shows.
  const std::uint64_t input = top->GetModel(0)->GetModel(0)->GetId();

  VIdDocument* table = Add(2, input);
  GridTestView* grid = Grid(table);
  ASSERT_NE(grid, nullptr);
  // The child checks each of these settings, as well as the frame's geometry.
  grid->SetFixedRows(2);
  grid->ShowColHeader(false);
  grid->ShowRowHeader(true);
  grid->SetActiveCell(7, 2);
  grid->SetColWidth(1, 16);
  grid->SetColWidth(2, 11);
  grid->SetRowHeight(1, 34);
  SubWindow(table)->setGeometry(40, 30, 420, 310);

  auto* tree = dynamic_cast<KShellDoc*>(Add(0, top->GetId()));
  ASSERT_NE(tree, nullptr);
  QTreeWidgetItem* root = tree->View()->topLevelItem(0);
  tree->View()->setCurrentItem(root);
  // The root is collapsed so the child can tell a restored flag from the expanded state of a new
  // document.
  tree->View()->CollapseSelected();

  VIdDocument* model = Add(1, top->GetId());
  SubWindow(model)->showMaximized();

  KFolder record("Layout");
  WriteLayouts(record, {{2, table}, {0, tree}, {1, model}});
  ASSERT_TRUE(top->SaveFile(Path().c_str()));
  // The layout record goes into the same store as the model, and is committed so the child reads a
  // complete file.
  ASSERT_TRUE(Store()->Save(kLayoutRecord, &record));
  CommitFile();
  const std::string file = Path();
  shell_.shell.CloseShell();
  ClearObjects();

  // The program starts again on the file.
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(kReopenVariable, QString::fromStdString(file));
  child.setProcessEnvironment(environment);
  // Starts this test program again, filtered to the second half, with the variable that makes it
  // reopen the file.
  child.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=DocumentLayoutsTest.ReopenedLayoutIsRestored", "--gtest_also_run_disabled_tests"});
  // The child gets two minutes; a timeout fails the assertion.
  ASSERT_TRUE(child.waitForFinished(120000));
  const QString output = child.readAllStandardOutput() + child.readAllStandardError();
  EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
  // A skipped child also exits with 0, so the output must show that one test really passed.
  EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Runs only in the child process of the test above.
TEST_F(DocumentLayoutsTest, ReopenedLayoutIsRestored) {
  // In a normal run the variable is unset and this half skips.
  if (!std::getenv(kReopenVariable)) GTEST_SKIP() << "the second half of TableTreeAndPlacementsSurviveARestart";
  auto* top = new KShellModel();
  ASSERT_TRUE(top->LoadFile(Path().c_str()));
  KFolder record;
  ASSERT_TRUE(Store()->Load(kLayoutRecord, &record));
  auto layoutOf = [&](int type) { return record.GetFolder(std::to_string(type).c_str()); };

  // The table document opens again under the id read back from "DocID".
  VIdDocument* table = Add(2, layoutOf(2)->GetFile("DocID")->ReadId());
  ASSERT_NE(table, nullptr);
  ASSERT_TRUE(static_cast<KDocument*>(table)->ReadLayout(layoutOf(2)->GetFolder("FormLayout")));
  GridTestView* grid = Grid(table);
  EXPECT_EQ(grid->GetFixedRows(), 2);
  EXPECT_FALSE(grid->IsColHeader());
  EXPECT_TRUE(grid->IsRowHeader());
  int row = 0, column = 0;
  grid->GetActiveCell(row, column);
  EXPECT_EQ(row, 7);
  EXPECT_EQ(column, 2);
  EXPECT_EQ(grid->GetColWidth(1), 16);
  EXPECT_EQ(grid->GetColWidth(2), 11);
  EXPECT_EQ(grid->GetRowHeight(1), 34);
  EXPECT_FALSE(grid->Undo());  // the undo list starts empty
  EXPECT_EQ(SubWindow(table)->geometry(), QRect(40, 30, 420, 310));

  auto* tree = dynamic_cast<KShellDoc*>(Add(0, top->GetId()));
  ASSERT_NE(tree, nullptr);
  EXPECT_TRUE(tree->View()->topLevelItem(0)->isExpanded());  // the flag of a new document
  // The new document starts expanded; reading the layout has to collapse it.
  ASSERT_TRUE(tree->ReadLayout(layoutOf(0)->GetFolder("FormLayout")));
  EXPECT_FALSE(tree->IsExpanded());
  EXPECT_FALSE(tree->View()->topLevelItem(0)->isExpanded());
  EXPECT_EQ(tree->ActiveModelId(), top->GetId());

  VIdDocument* model = Add(1, top->GetId());
  ASSERT_TRUE(static_cast<KDocument*>(model)->ReadLayout(layoutOf(1)->GetFolder("FormLayout")));
  EXPECT_TRUE(SubWindow(model)->isMaximized());
  nvtest::SaveArtifact(mainWindow_, "documents_reopened.png");
}

// A view folder as a damaged or foreign file leaves it.
void DamagedView(KFolder& views, int i, std::int32_t show, std::initializer_list<std::int32_t> rect) {
  KFolder* view = views.GetFolder(std::to_string(i).c_str());
  view->GetFile("showCmd")->WriteInt(show);
  for (const char* point : {"ptMinPosition", "ptMaxPosition"})
    for (int k = 0; k < 2; ++k) view->GetFile(point)->WriteInt(-1);
  for (std::int32_t v : rect) view->GetFile("rcNormalPosition")->WriteInt(v);
}

TEST_F(DocumentLayoutsTest, DamagedLayoutsOpenPromptlyWithEveryFrameVisible) {
  const struct {
    const char* what;
    std::int32_t count;
    std::int32_t show;
    std::initializer_list<std::int32_t> rect;
  } cases[] = {
      {"huge count", INT_MAX, 1, {10, 10, 300, 200}},
      {"far off", 1, 1, {50000, 50000, 50400, 50300}},
      {"empty", 1, 1, {100, 100, 100, 100}},
      {"negative width", 1, 1, {300, 100, 100, 300}},
      {"unknown show code", 1, 77, {10, 10, 300, 200}},
      {"short rectangle", 1, 1, {10, 10}},
      {"missing view folder", 3, 0, {}},
  };
  // Each case opens a new type-4 document with its own id, from 101 on.
  std::uint64_t id = 100;
  for (const auto& c : cases) {
    VIdDocument* document = Add(4, ++id);
    QMdiSubWindow* frame = SubWindow(document);
    frame->setGeometry(20, 20, 300, 200);
    KFolder layout;
    // A show code of 0 writes no view folder at all, so the count of 3 in that case points at
    // folders that are not there.
    if (c.show) DamagedView(*layout.GetFolder("Views"), 1, c.show, c.rect);
    // Makes sure "Views" exists even when no view was written, so the Find("Views") below never
    // comes back empty.
    layout.GetFolder("Views");
    layout.GetFile("ViewsCount")->WriteInt(c.count);
    // The two-second limit catches reading that loops over a count as large as INT_MAX.
    const auto start = std::chrono::steady_clock::now();
    static_cast<KDocument*>(document)->ReadLayout(&layout);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(2)) << c.what;
    const QRect shown = frame->geometry();
    EXPECT_TRUE(frame->isVisible()) << c.what;
    // A minimised frame passes only for cases whose show code is 1.
    EXPECT_FALSE(frame->isMinimized() && c.show != 1) << c.what;
    // The frame must overlap the MDI viewport, so a placement far off the area has to be brought
    // back into view.
    EXPECT_TRUE(shown.intersects(QRect(QPoint(0, 0), mdiArea_->viewport()->size()))) << c.what;
    EXPECT_GT(shown.width(), 0) << c.what;
    // Reading must not add folders for the count it was given; at most the one view folder the
    // test wrote remains.
    EXPECT_LE(layout.Find("Views")->folder->Children().size(), 1u) << c.what;  // reading made no folders
  }
}

}  // namespace
