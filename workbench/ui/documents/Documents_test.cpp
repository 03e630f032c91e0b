// The workbench's documents and frames offscreen, on real models: model-frame tabs, the table and tree
// layouts (also across a restart of the program), damaged layouts, and the main window's bars.
#include "engine/model/KStatModel.h"
#include "engine/models/KMInputModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"
#include "engine/test/ShellTestSeries.h"
#include "tests/support/ModelFileTest.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/core/tree/ModelTreeMenus.h"
#include "workbench/ui/documents/KModelFrame.h"
#include "workbench/ui/documents/ModelTabViews.h"
#include "workbench/ui/documents/test/DocumentsTestShell.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QProcess>
#include <QTabWidget>
#include <QTest>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <string>

namespace {

constexpr std::uint64_t kLayoutRecord = 0xFFFFFFFFFFFFFFFFull;

// A model view whose object name tells the kind of tab it was made for.
QWidget* TaggedView(const char* tag, KDocument&, QWidget* parent) {
  auto* view = new KModelView(parent);
  // Tests read this tag back through tabs.widget(i)->objectName() to tell which kind's factory
  // built each tab.
  view->setObjectName(tag);
  return view;
}

class DocumentsTest : public ModelFileTest {
 protected:
  // Offscreen Qt is started and stopped once around the whole suite, not around each test.
  static void SetUpTestSuite() { nvtest::StartOffscreenQt(); }
  static void TearDownTestSuite() { nvtest::StopOffscreenQt(); }

  void SetUp() override {
    ModelFileTest::SetUp();
    // The shell attaches to the window and its MDI area first. InitShell runs last, after the
    // window is sized and shown, and a failed InitShell stops the test.
    mainWindow_.setCentralWidget(mdiArea_);
    shell_.Attach(mainWindow_, *mdiArea_);
    mainWindow_.resize(1000, 750);
    mainWindow_.show();
    ASSERT_TRUE(shell_.shell.InitShell());
  }
  void TearDown() override {
    shell_.shell.CloseShell();
    // RegisterModelTabView registrations outlast a test, so all four kinds are reset to keep one
    // test's factories out of the next.
    for (auto kind : {ModelTabKind::kChart, ModelTabKind::kTable, ModelTabKind::kHistory, ModelTabKind::kDescription})
      RegisterModelTabView(kind, {});
    ModelFileTest::TearDown();
  }

  // A calculated top model of two series.
  KShellModel* Calculated() {
    auto* model = new KShellModel();
    model->SetName("Two rates");
    // Two generated series, which the tree test later finds as the root's two children; the model
    // must come out of Calculate fitted.
    EXPECT_TRUE(AddGeneratedSeries(*model, 2, 60));
    model->Calculate();
    EXPECT_TRUE(model->IsFitted());
    return model;
  }
  // Child i of the top model's first sub-model, which the tests expect to be an input model.
  static KBaseModel* InputModel(KShellModel& top, int i) { return top.GetModel(0)->GetModel(i); }

  KModelFrame* FrameOf(std::uint64_t id) {
    // Type 1 opens a model document for the id; a document of another class gives null instead of
    // a frame.
    auto* document = dynamic_cast<KModelDoc*>(shell_.shell.AddDocument(1, id));
    return document ? document->Frame() : nullptr;
  }

  QMainWindow mainWindow_;
  // Created bare here; setCentralWidget in SetUp gives the main window ownership of it.
  QMdiArea* mdiArea_ = new QMdiArea;
  DocumentsTestShell shell_;
};

TEST_F(DocumentsTest, TopModelShowsThreeDescriptionTabs) {
  KShellModel* top = Calculated();
  RegisterModelTabView(ModelTabKind::kDescription,
                       [](KDocument& d, QWidget* p) { return TaggedView("description", d, p); });
  KModelFrame* frame = FrameOf(top->GetId());
  ASSERT_NE(frame, nullptr);
  QTabWidget& tabs = frame->TabWindow();
  // A top model is not statistical, so each of its three pages gets a description tab.
  ASSERT_EQ(tabs.count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs.widget(i)->objectName(), "description");
    // Description tabs start with no label, because the page view names its own tab.
    EXPECT_EQ(tabs.tabText(i), "");
  }
  EXPECT_EQ(tabs.currentIndex(), 0);
  // The frame keeps the tab bar's own font and swaps in only the face.
  EXPECT_EQ(frame->TabFont().family(), "Arial");
  auto* document = shell_.shell.FindDocument(1, top->GetId());
  // Three views show that each tab's view was added to the document.
  EXPECT_EQ(document->Views().size(), 3u);

  // A description view names its own tab.
  EXPECT_TRUE(SetModelTabLabel(tabs.widget(2), "Settings", QIcon()));
  EXPECT_EQ(tabs.tabText(2), "Settings");
  // A widget that is not a tab of a model frame gets false.
  EXPECT_FALSE(SetModelTabLabel(&mainWindow_, "x", QIcon()));
}

TEST_F(DocumentsTest, StatisticalModelsShowDescriptionGraphTableDescription) {
  KShellModel* top = Calculated();
  RegisterModelTabView(ModelTabKind::kChart, [](KDocument& d, QWidget* p) { return TaggedView("chart", d, p); });
  RegisterModelTabView(ModelTabKind::kTable, [](KDocument& d, QWidget* p) { return TaggedView("table", d, p); });
  RegisterModelTabView(ModelTabKind::kHistory, [](KDocument& d, QWidget* p) { return TaggedView("history", d, p); });
  RegisterModelTabView(ModelTabKind::kDescription,
                       [](KDocument& d, QWidget* p) { return TaggedView("description", d, p); });

  KBaseModel* input = InputModel(*top, 0);
  ASSERT_NE(dynamic_cast<KMInputModel*>(input), nullptr);
  KBaseModel* step = top->GetModel(1)->GetModel(0);  // the time-step model: statistical, not an input model
  ASSERT_NE(dynamic_cast<KStatModel*>(step), nullptr);
  const struct {
    KBaseModel* model;
    const char* third;
  } cases[] = {{input, "table"}, {step, "history"}};
  for (const auto& c : cases) {
    KModelFrame* frame = FrameOf(c.model->GetId());
    ASSERT_NE(frame, nullptr);
    QTabWidget& tabs = frame->TabWindow();
    ASSERT_EQ(tabs.count(), 4);
    EXPECT_EQ(tabs.widget(0)->objectName(), "description");
    EXPECT_EQ(tabs.widget(1)->objectName(), "chart");
    EXPECT_EQ(tabs.tabText(1), "Graph");
    EXPECT_FALSE(tabs.tabIcon(1).isNull());
    EXPECT_EQ(tabs.widget(2)->objectName(), c.third);
    EXPECT_EQ(tabs.tabText(2), "Table");
    EXPECT_FALSE(tabs.tabIcon(2).isNull());
    EXPECT_EQ(tabs.widget(3)->objectName(), "description");
    EXPECT_EQ(tabs.currentIndex(), 0);

    auto* document = shell_.shell.FindDocument(1, c.model->GetId());
    // The document passes the index on to its frame, which moves the current tab only when the
    // index is in range.
    static_cast<KDocument*>(document)->ActivateTab(1);
    EXPECT_EQ(tabs.currentIndex(), 1);
    static_cast<KDocument*>(document)->ActivateTab(4);  // beyond the tabs: nothing
    EXPECT_EQ(tabs.currentIndex(), 1);
  }
}

TEST_F(DocumentsTest, UnknownIdGivesAnEmptyTabWindowAndAFailingFactoryTheStandIn) {
  // No model has this id, so the frame builds no tabs and ActivateTab(0) reports false.
  KModelFrame* frame = FrameOf(987654321);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->TabWindow().count(), 0);
  EXPECT_FALSE(frame->ActivateTab(0));

  KShellModel* top = Calculated();
  // A factory that returns null: the test still expects three tabs, each holding a KModelView.
  RegisterModelTabView(ModelTabKind::kDescription, [](KDocument&, QWidget*) { return nullptr; });
  KModelFrame* standIns = FrameOf(top->GetId());
  ASSERT_EQ(standIns->TabWindow().count(), 3);
  EXPECT_NE(qobject_cast<KModelView*>(standIns->TabWindow().widget(0)), nullptr);
}

TEST_F(DocumentsTest, TreeDocumentShowsTheModelAndOpensTheChartTab) {
  KShellModel* top = Calculated();
  auto* document = dynamic_cast<KShellDoc*>(shell_.shell.AddDocument(0, top->GetId()));
  ASSERT_NE(document, nullptr);
  KShellView* view = document->View();
  ASSERT_NE(view, nullptr);
  // The root holds the two generated series and starts expanded.
  ASSERT_EQ(view->topLevelItem(0)->childCount(), 2);
  EXPECT_TRUE(view->topLevelItem(0)->isExpanded());
  EXPECT_EQ(document->ActiveModelId(), top->GetId());  // the root starts selected
  QTreeWidgetItem* series = view->topLevelItem(0)->child(1);
  view->setCurrentItem(series);
  EXPECT_EQ(document->ActiveModelId(), InputModel(*top, 1)->GetId());

  // The hook records each (id, tab) pair and opens that model's document on the requested tab.
  view->SetShowModelView([this](std::uint64_t id, int tab) {
    shell_.shown.emplace_back(id, tab);
    static_cast<KDocument*>(shell_.shell.AddDocument(1, id))->ActivateTab(tab);
    return true;
  });
  // A double click on a series asks the hook for tab 1, the Graph tab of a statistical model.
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, view->visualItemRect(series).center());
  ASSERT_EQ(shell_.shown.size(), 1u);
  EXPECT_EQ(shell_.shown[0].second, 1);
  auto* model = dynamic_cast<KModelDoc*>(shell_.shell.FindDocument(1, InputModel(*top, 1)->GetId()));
  ASSERT_NE(model, nullptr);
  EXPECT_EQ(model->Frame()->TabWindow().currentIndex(), 1);

  // The tree's commands run through the shell's command chain while the tree is active.
  ASSERT_EQ(shell_.shell.ShowDocument(0, top->GetId()), document);
  view->setCurrentItem(view->topLevelItem(0));
  // Collapsing the root first gives the expand command something to do, and it must report itself
  // enabled.
  view->CollapseSelected();
  EXPECT_TRUE(shell_.shell.UpdateCommand(tree_commands::kExpand).enabled);
  EXPECT_TRUE(shell_.shell.RouteCommand(tree_commands::kExpand));
  // The test expects expanding from the root to also open the root's first child.
  EXPECT_TRUE(view->topLevelItem(0)->child(0)->isExpanded());
}

}  // namespace
