// The chart and description views in the model frame of the workbench's documents, offscreen.
#include "workbench/views/ModelViewTabs.h"
#include "engine/html/PageText.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/ui/documents/KModelFrame.h"
#include "workbench/ui/documents/test/DocumentsTestShell.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/KDescriptView.h"
#include "workbench/views/test/ViewsTestModel.h"

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabWidget>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace {

class ModelViewTabsTest : public nvtest::OffscreenTest {
 protected:
  void SetUp() override {
    // Each model link the description views follow is recorded here as its id and tab.
    RegisterModelViewTabs([this](std::uint64_t id, int tab) {
      shown_.emplace_back(id, tab);
      return true;
    });
    mainWindow_.setCentralWidget(mdiArea_);
    mainWindow_.resize(1000, 700);
    shell_.Attach(mainWindow_, *mdiArea_);
    mainWindow_.show();
  }
  void TearDown() override {
    // Empty factories replace the registered ones, whose callback captures this fixture.
    for (auto kind : {ModelTabKind::kChart, ModelTabKind::kDescription}) RegisterModelTabView(kind, {});
  }
  KModelFrame* FrameOf(std::uint64_t id) {
    auto* document = dynamic_cast<KModelDoc*>(shell_.shell.AddDocument(1, id));
    QApplication::processEvents();  // the description tabs build their first pages
    return document ? document->Frame() : nullptr;
  }

  std::vector<std::pair<std::uint64_t, int>> shown_;
  QMainWindow mainWindow_;
  QMdiArea* mdiArea_ = new QMdiArea;
  DocumentsTestShell shell_;
};

TEST_F(ModelViewTabsTest, StatisticalModelTabsNameThemselvesAndTakeCommands) {
  ViewsTestModel model;
  ASSERT_NE(model.stat, nullptr);
  KEngineScope scope(model.state);
  KModelFrame* frame = FrameOf(model.stat->GetId());
  ASSERT_NE(frame, nullptr);
  QTabWidget& tabs = frame->TabWindow();
  // For a statistical model the frame has four tabs; tab 3 shows page 3, as a description tab's
  // page is its tab index.
  ASSERT_EQ(tabs.count(), 4);
  EXPECT_EQ(tabs.tabText(0), "Summary");
  EXPECT_EQ(tabs.tabText(1), "Graph");
  EXPECT_EQ(tabs.tabText(3), "Description");
  for (int i : {0, 3}) EXPECT_FALSE(tabs.tabIcon(i).isNull()) << i;
  auto* document = shell_.shell.FindDocument(1, model.stat->GetId());
  ASSERT_NE(document, nullptr);
  // The description's TitleChanged reached the document.
  EXPECT_EQ(document->GetTitle(), model.stat->Title());

  // The chart tab is a view of the document: updates and commands reach it.
  auto* chart = dynamic_cast<KChartView*>(tabs.widget(1));
  ASSERT_NE(chart, nullptr);
  EXPECT_EQ(chart->Total(), 112);
  auto* chartView = dynamic_cast<VView*>(chart);
  ASSERT_NE(chartView, nullptr);
  EXPECT_TRUE(chartView->OnCmdMsg(ID_ZOOM_IN));
  // Zoom in halves the default window of 20 points.
  EXPECT_EQ(chart->Visible(), 10);
  VCmdUI legend;
  // The legend's update rule is reached through the chart tab's routed commands.
  EXPECT_TRUE(chartView->OnUpdateCmdUI(CChartView::kCommandShowLegend, legend));
  EXPECT_TRUE(legend.checked);
  document->UpdateAllViews();
  EXPECT_EQ(chart->Visible(), 10);  // a refresh keeps the zoom
  tabs.setCurrentIndex(1);
  nvtest::SaveArtifact(*frame, "workbench_model_frame_chart.png");

  // A link of the summary page opens the linked model's tab.
  auto* summary = dynamic_cast<KDescriptView*>(tabs.widget(0));
  ASSERT_NE(summary, nullptr);
  std::string page;
  model.stat->PageText(page, 0);
  const size_t at = page.find("KestrixCGI.exe");
  ASSERT_NE(at, std::string::npos);
  // The link is the quoted text around the marker: from the quote before it to the quote after it.
  const size_t start = page.rfind('"', at) + 1;
  const std::string link = page.substr(start, page.find('"', at) - start);
  // Emitting the signal acts as a click, which FollowLink handles.
  emit summary->Browser()->anchorClicked(QUrl(QString::fromStdString(link)));
  ASSERT_EQ(shown_.size(), 1u);
  // The expected pair is the link's own id and view, so this is not a statistical model's settings
  // link, which FollowLink would send to the top model.
  EXPECT_EQ(shown_[0], std::make_pair(ParseLinkModelId(link), ParseLinkViewId(link)));
}

TEST_F(ModelViewTabsTest, TopModelShowsItsThreePages) {
  ViewsTestModel model;
  KEngineScope scope(model.state);
  // The top model's frame has three description tabs, each naming itself and taking an icon.
  KModelFrame* frame = FrameOf(model.shell->GetId());
  ASSERT_NE(frame, nullptr);
  QTabWidget& tabs = frame->TabWindow();
  ASSERT_EQ(tabs.count(), 3);
  const char* labels[] = {"Overview", "Forecasts", "Settings"};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(tabs.tabText(i), labels[i]);
    EXPECT_FALSE(tabs.tabIcon(i).isNull()) << i;
  }
  nvtest::SaveArtifact(*frame, "workbench_model_frame_top.png");
}

TEST_F(ModelViewTabsTest, ClosingTheFrameBeforeItsPagesAreBuiltIsSafe) {
  ViewsTestModel model;
  KEngineScope scope(model.state);
  // Without processEvents, the description tabs' queued first page builds are still pending.
  VIdDocument* document = shell_.shell.AddDocument(1, model.stat->GetId());
  ASSERT_NE(document, nullptr);
  // The user closes the frame at once: the document goes, the tabs' first page builds are still due.
  QMdiSubWindow* frame = shell_.Windows().SubWindowOf(*document);
  ASSERT_NE(frame, nullptr);
  frame->close();
  EXPECT_FALSE(shell_.shell.FindDocument(1, model.stat->GetId()));
  // The pending page builds run now, after the document has gone; their title handler only sets a
  // document's title if one exists.
  QApplication::processEvents();
  // Deferred deletions run here, so the closed frame's views are destroyed within the test.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace
