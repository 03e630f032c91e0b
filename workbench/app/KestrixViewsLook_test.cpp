// How the chart, the model pages and the windows look and answer in the running workbench: the
// chart's scroll bar dragged with the mouse, its date labels, the forecasts page of a long
// forecast, the pages' links, the tip dialog's place and the frames' icon.
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "libs/kshell/VQtShellWindows.h"
#include "workbench/app/test/KestrixAppFixture.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/KTipDlg.h"
#include "workbench/ui/documents/KModelFrame.h"
#include "workbench/ui/icons/WorkbenchIcons.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/KDescriptView.h"
#include "workbench/views/ModelViewTabs.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QGraphicsTextItem>
#include <QLegend>
#include <QLegendMarker>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabWidget>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextLayout>
#include <QTimer>

namespace {

// The date labels under a chart, left to right.
QStringList DateLabels(KChartView& chart) {
  auto* dates = qobject_cast<QCategoryAxis*>(chart.GetChartWindow()->chart()->axes(Qt::Horizontal).value(0));
  return dates ? dates->categoriesLabels() : QStringList();
}

// Where the chart draws the label with that text, in the chart window's pixels; empty when it
// draws none.
QRectF LabelRect(KChartView& chart, const QString& text) {
  QChartView& window = *chart.GetChartWindow();
  for (QGraphicsItem* item : window.scene()->items())
    if (auto* label = dynamic_cast<QGraphicsTextItem*>(item); label && label->isVisible())
      if (label->toPlainText() == text) return window.mapFromScene(label->sceneBoundingRect()).boundingRect();
  return {};
}

// The box of a scroll bar, in its own pixels.
QRect SliderBox(QScrollBar& bar) {
  QStyleOptionSlider option;
  option.initFrom(&bar);
  option.subControls = QStyle::SC_All;
  option.orientation = bar.orientation();
  if (bar.orientation() == Qt::Horizontal) option.state |= QStyle::State_Horizontal;
  option.minimum = bar.minimum();
  option.maximum = bar.maximum();
  option.sliderPosition = bar.sliderPosition();
  option.sliderValue = bar.value();
  option.singleStep = bar.singleStep();
  option.pageStep = bar.pageStep();
  return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
}

class KestrixViewsLookTest : public KestrixAppFixture {
 protected:
  void StartWithSeries(int count, int length) {
    RegisterModelViewTabs([this](std::uint64_t id, int tab) { return app && app->ShowModelView(id, tab); });
    Start();
    ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), count, length));
  }
  // The input model of the top model's first series.
  std::uint64_t SeriesModelId() { return app->TopModel()->GetInput(0)->GetReference()->GetForecastsModel()->GetId(); }
  // The model that forecasts the first series after a calculation (its ARIMA part).
  std::uint64_t ArimaId() { return app->TopModel()->GetModel(2)->GetModel(0)->GetId(); }
  // Opens a tab of the model's frame, maximised, and lets it lay itself out.
  VIdDocument* ShowTab(std::uint64_t id, int tab) {
    if (!app->ShowModelView(id, tab)) return nullptr;
    VIdDocument* document = app->FindDocument(1, id);
    app->Windows().SubWindowOf(*document)->showMaximized();
    QApplication::processEvents();
    return document;
  }
};

TEST_F(KestrixViewsLookTest, DraggingTheScrollBarsBoxScrollsTheChart) {
  StartWithSeries(1, 60);
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  KChartView* chart = FindView<KChartView>(ShowTab(ArimaId(), 1));
  ASSERT_TRUE(chart);
  QScrollBar* bar = chart->ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  const int end = chart->Total();
  ASSERT_EQ(chart->Position(), end);
  const QStringList before = DateLabels(*chart);
  // The legend names each line once.
  QStringList legend;
  for (QLegendMarker* marker : chart->GetChartWindow()->chart()->legend()->markers())
    if (marker->isVisible()) legend << marker->label();
  EXPECT_EQ(legend, QStringList({"value", "forecast", "fitted", "high limit", "low limit"}));

  // The box is dragged from the right end to the middle of the track and held there.
  const QRect box = SliderBox(*bar);
  ASSERT_FALSE(box.isEmpty());
  const QPoint grip = box.center();
  const QPoint middle(bar->width() / 2, grip.y());
  QTest::mousePress(bar, Qt::LeftButton, {}, grip);
  for (int x = grip.x(); x >= middle.x(); x -= 20) QTest::mouseMove(bar, QPoint(x, grip.y()));
  QTest::mouseMove(bar, middle);
  const int held = chart->Position();
  EXPECT_LT(held, end - chart->Visible() / 2);
  EXPECT_GT(held, chart->Visible());
  EXPECT_NE(DateLabels(*chart), before);
  EXPECT_EQ(bar->sliderPosition(), held);

  // Let go: the box stays where it was dropped, and so does the chart.
  QTest::mouseRelease(bar, Qt::LeftButton, {}, middle);
  QApplication::processEvents();
  EXPECT_EQ(chart->Position(), held);
  EXPECT_EQ(bar->value(), held);
  EXPECT_NEAR(SliderBox(*bar).center().x(), middle.x(), box.width());
  EXPECT_TRUE(nvtest::SaveArtifact(*chart, "kestrix_chart_dragged.png"));

  // Dragged back to the right end, the window ends at the last forecast again.
  QTest::mousePress(bar, Qt::LeftButton, {}, SliderBox(*bar).center());
  QTest::mouseMove(bar, QPoint(bar->width() - 1, grip.y()));
  QTest::mouseRelease(bar, Qt::LeftButton, {}, QPoint(bar->width() - 1, grip.y()));
  EXPECT_EQ(chart->Position(), end);
  EXPECT_EQ(DateLabels(*chart), before);
}

TEST_F(KestrixViewsLookTest, TheNewestDateIsLabelledWholeBeforeCalculateAndAfterAnEdit) {
  StartWithSeries(1, 60);
  const std::uint64_t seriesModel = SeriesModelId();
  KChannel* series = app->TopModel()->GetInput(0)->GetReference();
  const QString newest =
      QLocale().toString(QDate(1899, 12, 30).addDays(static_cast<qint64>(series->LastDate())), "d MMM yyyy");
  auto expectNewestLabelledWhole = [&](const char* when) {
    KChartView* chart = FindView<KChartView>(ShowTab(seriesModel, 1));
    ASSERT_TRUE(chart) << when;
    // No empty places after the last observation: the window ends at it, and its date is labelled.
    EXPECT_EQ(chart->Total(), chart->HistoryCount()) << when;
    EXPECT_EQ(chart->Position(), chart->Total()) << when;
    EXPECT_EQ(DateLabels(*chart).value(DateLabels(*chart).size() - 1), newest) << when;
    EXPECT_TRUE(QTest::qWaitFor([&] { return !LabelRect(*chart, newest).isEmpty(); })) << when;
    EXPECT_LE(LabelRect(*chart, newest).right(), chart->GetChartWindow()->width() - 1) << when;
  };
  expectNewestLabelledWhole("before Calculate");
  EXPECT_TRUE(nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_chart_before_calculate.png"));

  // Calculated, the chart goes on to the forecasts; an edit in the series' table clears them.
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  KChartView* chart = FindView<KChartView>(ShowTab(seriesModel, 1));
  ASSERT_TRUE(chart);
  EXPECT_GT(chart->ForecastCount(), 0);
  EXPECT_EQ(chart->Total(), chart->HistoryCount() + chart->ForecastCount());
  auto* table = FindView<KTableView>(ShowTab(seriesModel, 2));
  ASSERT_TRUE(table);
  QApplication::setActiveWindow(table->window());
  const int lastRow = KTableView::kHeaderRow + table->ObservationCount();
  table->SetActiveCell(lastRow, KTableView::kValueCol);
  table->GetTableWindow()->setFocus();
  for (const char* key : {"1", "2", "3"}) QTest::keyClick(table->GetTableWindow()->focusWidget(), key[0]);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  app->OnIdle(1);
  ASSERT_EQ(series->GetValue(series->NumObservations() - 1), 123);
  expectNewestLabelledWhole("after an edit");
}

TEST_F(KestrixViewsLookTest, TheRightmostLabelStaysWholeInEveryPosition) {
  StartWithSeries(1, 60);
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  KChartView* chart = FindView<KChartView>(ShowTab(ArimaId(), 1));
  ASSERT_TRUE(chart);
  for (int position = chart->Total(); position >= chart->Visible(); --position) {
    chart->ScrollTo(position);
    const QString rightmost = DateLabels(*chart).value(DateLabels(*chart).size() - 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LabelRect(*chart, rightmost).isEmpty(); })) << position;
    EXPECT_LE(LabelRect(*chart, rightmost).right(), chart->GetChartWindow()->width() - 1) << position;
  }
  EXPECT_TRUE(nvtest::SaveArtifact(*chart, "kestrix_chart_scrolled_to_start.png"));
}

// The texts of the page's blocks that its layout breaks over more lines than their line breaks make.
QStringList WrappedTexts(QTextBrowser& page) {
  QTextDocument& document = *page.document();
  document.documentLayout()->documentSize();  // lays the whole page out
  QStringList wrapped;
  for (QTextBlock block = document.begin(); block.isValid(); block = block.next())
    if (block.layout() && block.layout()->lineCount() > block.text().count(QChar::LineSeparator) + 1)
      wrapped << block.text();
  return wrapped;
}

TEST_F(KestrixViewsLookTest, TheForecastsPageOfALongForecastKeepsEachNumberOnOneLine) {
  StartWithSeries(3, 60);
  ASSERT_TRUE(app->TopModel()->AcceptSettings("ForecastLength=60"));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  KDescriptView* page = ShownView<KDescriptView>(ShowTab(app->TopId(), 1));
  ASSERT_TRUE(page);
  ASSERT_TRUE(QTest::qWaitFor([&] { return page->Browser()->toPlainText().contains("Forecasts of"); }));
  const QString text = page->Browser()->toPlainText();
  EXPECT_EQ(text.count(QRegularExpression("\\d{4}-\\d\\d-\\d\\d")), 60);  // the leads' dates
  EXPECT_EQ(WrappedTexts(*page->Browser()).join(" | ").toStdString(), "");
  // The page scrolls sideways instead.
  EXPECT_TRUE(page->Browser()->horizontalScrollBar()->maximum() > 0);
  EXPECT_TRUE(nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_forecasts_page.png"));
}

// The viewport point of the middle of a link's text on the page; null when the page has no such link.
QPoint LinkPoint(QTextBrowser& page, const QString& text) {
  for (QTextBlock block = page.document()->begin(); block.isValid(); block = block.next())
    for (auto fragment = block.begin(); !fragment.atEnd(); ++fragment)
      if (fragment.fragment().charFormat().isAnchor() && fragment.fragment().text() == text) {
        QTextCursor cursor(page.document());
        cursor.setPosition(fragment.fragment().position() + static_cast<int>(text.size()) / 2);
        return page.cursorRect(cursor).center();
      }
  return {};
}

TEST_F(KestrixViewsLookTest, TheSettingsLinkOfASeriesPageOpensTheSettingsForm) {
  StartWithSeries(1, 60);
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  for (const std::uint64_t id : {SeriesModelId(), ArimaId()}) {
    KDescriptView* summary = ShownView<KDescriptView>(ShowTab(id, 0));
    ASSERT_TRUE(summary);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !LinkPoint(*summary->Browser(), "Settings").isNull(); }));
    QTest::mouseClick(summary->Browser()->viewport(), Qt::LeftButton, {}, LinkPoint(*summary->Browser(), "Settings"));
    QApplication::processEvents();
    VIdDocument* top = app->FindDocument(1, app->TopId());
    ASSERT_EQ(app->ActiveDocument(), top);
    EXPECT_EQ(dynamic_cast<KDocument*>(top)->ActiveTab(), 2);
    KDescriptView* settings = ShownView<KDescriptView>(top);
    ASSERT_TRUE(settings);
    EXPECT_TRUE(QTest::qWaitFor([&] { return settings->Form()->findChild<QLineEdit*>("ForecastLength"); }));
  }
}

TEST_F(KestrixViewsLookTest, TheTipOfTheDayStaysCentredOnTheMainWindowWhileItSettles) {
  StartWithSeries(1, 10);
  app->SetTipOfTheDay(&RunTipOfTheDay);
  QWidget* main = app->MainFrameWindow();
  main->showNormal();
  main->setGeometry(60, 40, 600, 420);
  QApplication::processEvents();
  auto offCentre = [&](QWidget& tip) {
    return (tip.geometry().center() - main->geometry().center()).manhattanLength();
  };
  std::vector<int> offsets;
  QTimer::singleShot(0, [&] {
    QWidget* tip = QApplication::activeModalWidget();
    ASSERT_TRUE(tip);
    offsets.push_back(offCentre(*tip));
    // The window manager maximises the main window only now, as it does at start-up.
    main->setGeometry(0, 0, 1000, 700);
    QApplication::processEvents();
    offsets.push_back(offCentre(*tip));
    // Once the user has put the dialog somewhere, it stays there.
    tip->move(5, 5);
    main->setGeometry(20, 20, 900, 650);
    QApplication::processEvents();
    EXPECT_EQ(tip->pos(), QPoint(5, 5));
    tip->findChild<QPushButton*>("close")->click();
  });
  ASSERT_TRUE(Run(ID_TIP_OF_THE_DAY));
  EXPECT_EQ(offsets.size(), 2u);
  for (int offset : offsets) EXPECT_LE(offset, 1);
}

TEST_F(KestrixViewsLookTest, EveryFrameShowsTheWorkbenchsOwnIcon) {
  StartWithSeries(1, 10);
  ASSERT_TRUE(app->ShowModelView(SeriesModelId(), 1));
  const QImage own = WorkbenchIcon("app").pixmap(16).toImage();
  ASSERT_FALSE(own.isNull());
  EXPECT_EQ(app->MainFrameWindow()->windowIcon().pixmap(16).toImage(), own);
  for (VIdDocument* document : app->Documents()) {
    QWidget* frame = app->Windows().FrameOf(*document);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->windowIcon().pixmap(16).toImage(), own) << document->GetType();
  }
  // The maximised model frame shows it at the menu bar's corner: the icon's blue, not Qt's green.
  app->Windows().SubWindowOf(*app->FindDocument(1, SeriesModelId()))->showMaximized();
  QApplication::processEvents();
  QWidget* corner = app->MainFrameWindow()->menuBar()->cornerWidget(Qt::TopLeftCorner);
  ASSERT_TRUE(corner);
  const QImage shown = corner->grab().toImage();
  auto holds = [&shown](const QColor& colour) {
    for (int y = 0; y < shown.height(); ++y)
      for (int x = 0; x < shown.width(); ++x)
        if (shown.pixelColor(x, y) == colour) return true;
    return false;
  };
  EXPECT_TRUE(holds(QColor("#1f4e8c")));
  EXPECT_FALSE(holds(QColor("#41cd52")));
  EXPECT_TRUE(nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_frame_icon.png"));
}

}  // namespace
