// The chart and description tabs under the offscreen platform, on the shipped page templates and a
// calculated model. Leaves screenshots in the build's test artifacts.
#include "engine/html/PageText.h"
#include "tests/support/OffscreenQt.h"
#include "viewlibs/chartlib/core/BmpFile.h"
#include "viewlibs/chartlib/kit/ChartPicture.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/KDescriptView.h"
#include "workbench/views/test/ViewsTestModel.h"

#include <QAction>
#include <QApplication>
#include <QCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QValueAxis>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <regex>

namespace {

class WorkbenchViewsTest : public nvtest::OffscreenTest {};

// Finite points of the chart's lines with that pen colour (one series' runs).
std::vector<QPointF> PointsOf(KChartView& view, const QColor& colour) {
  std::vector<QPointF> points;
  for (QAbstractSeries* s : view.GetChartWindow()->chart()->series()) {
    auto* line = static_cast<QLineSeries*>(s);
    if (line->pen().color() == colour)
      for (const QPointF& p : line->points()) points.push_back(p);
  }
  std::sort(points.begin(), points.end(), [](const QPointF& a, const QPointF& b) { return a.x() < b.x(); });
  return points;
}

// What a chart shows: its axes' ranges and labels, and each line's name and points.
QStringList Picture(KChartView& view) {
  QStringList picture;
  QChart& chart = *view.GetChartWindow()->chart();
  for (QAbstractAxis* axis : chart.axes()) {
    if (auto* values = qobject_cast<QValueAxis*>(axis))
      picture << QString("values %1..%2/%3").arg(values->min()).arg(values->max()).arg(values->tickCount());
    if (auto* dates = qobject_cast<QCategoryAxis*>(axis)) picture << dates->categoriesLabels().join(",");
  }
  for (QAbstractSeries* series : chart.series()) {
    QString line = series->name() + ":";
    for (const QPointF& p : static_cast<QLineSeries*>(series)->points())
      line += QString(" %1,%2").arg(p.x()).arg(p.y());
    picture << line;
  }
  return picture;
}

uint32_t PixelOffset(const std::filesystem::path& bmp) {
  QFile file(QString::fromStdString(bmp.string()));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  const QByteArray header = file.read(14);
  uint32_t offset = 0;
  if (header.size() == 14 && header.startsWith("BM")) std::memcpy(&offset, header.constData() + 10, 4);
  return offset;
}

TEST_F(WorkbenchViewsTest, ChartShowsHistoryAndForecastZoomsScrollsAndSaves) {
  ViewsTestModel model("<b>x</b>");
  ASSERT_NE(model.stat, nullptr);
  KChartView view(model.state, model.stat->GetId());
  view.resize(800, 480);
  view.show();
  view.OnInitialUpdate();
  QApplication::processEvents();

  EXPECT_EQ(view.HistoryCount(), 100);
  EXPECT_EQ(view.ForecastCount(), 12);
  EXPECT_EQ(view.Total(), 112);
  EXPECT_EQ(view.Visible(), 20);
  EXPECT_TRUE(view.ScrollBar()->isVisible());
  // A series name is shown as it is written, not as markup.
  EXPECT_EQ(view.GetChartWindow()->chart()->title(), QString("<b>x</b>").toHtmlEscaped());

  // The last 20 points: 8 observed, then the forecast from the last observed value on.
  const std::vector<QPointF> observed = PointsOf(view, QColor(0, 0, 0x80));
  const std::vector<QPointF> forecast = PointsOf(view, QColor(0xFF, 0, 0));
  ASSERT_EQ(observed.size(), 8u);
  ASSERT_EQ(forecast.size(), 13u);
  EXPECT_EQ(forecast.front().x(), 7);
  EXPECT_EQ(forecast.front().y(), observed.back().y());
  nvtest::SaveArtifact(view, "workbench_chart.png");

  // Zoom in: 10, 5, 2, then no further; zoom out doubles back up to the total.
  QAction zoomIn("in"), zoomOut("out");
  for (int expected : {10, 5, 2}) {
    view.OnCommand(ID_ZOOM_IN);
    EXPECT_EQ(view.Visible(), expected);
  }
  view.OnUpdateCommand(ID_ZOOM_IN, zoomIn);
  EXPECT_FALSE(zoomIn.isEnabled());
  view.OnZoomIn();
  EXPECT_EQ(view.Visible(), 2);
  for (int expected : {4, 8, 16, 32, 64, 112}) {
    view.OnCommand(ID_ZOOM_OUT);
    EXPECT_EQ(view.Visible(), expected);
  }
  view.OnUpdateCommand(ID_ZOOM_OUT, zoomOut);
  EXPECT_FALSE(zoomOut.isEnabled());
  EXPECT_FALSE(view.ScrollBar()->isVisible());

  // A page left from the end moves the window 20 points back.
  KChartView fresh(model.state, model.stat->GetId());
  fresh.resize(800, 480);
  fresh.show();
  fresh.OnInitialUpdate();
  ASSERT_EQ(fresh.Position(), 112);
  fresh.ScrollBar()->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(fresh.Position(), 92);
  EXPECT_EQ(fresh.ScrollBar()->value(), 92);
  EXPECT_EQ(PointsOf(fresh, QColor(0, 0, 0x80)).size(), 20u);  // all history now
  fresh.ScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(fresh.Position(), 93);

  // The bitmap: a 24-bit DIB under the 14-byte header, read back by QImage.
  const std::filesystem::path folder = nvtest::ArtifactFolder("workbench_views");
  const std::filesystem::path bmp = folder / "chart.bmp";
  ASSERT_TRUE(fresh.ExportBitmap(QString::fromStdString(bmp.string())));
  EXPECT_EQ(PixelOffset(bmp), 14u + 40u);
  const QImage saved(QString::fromStdString(bmp.string()));
  ASSERT_FALSE(saved.isNull());
  EXPECT_EQ(saved.size(), fresh.GetChartWindow()->size());
  // The same writer for a 256-colour picture: the palette lies before the pixels.
  const std::filesystem::path indexed = folder / "chart256.bmp";
  const QImage colours = saved.convertToFormat(QImage::Format_Indexed8);
  ASSERT_TRUE(WriteBmpFile(indexed.string(), DibFromImage(colours)));
  EXPECT_EQ(PixelOffset(indexed), 14u + 40u + 1024u);
  const QImage back(QString::fromStdString(indexed.string()));
  ASSERT_FALSE(back.isNull());
  EXPECT_EQ(back.pixelColor(10, 10), colours.pixelColor(10, 10));
}

TEST_F(WorkbenchViewsTest, TheTimeScrollBarTakesTheMouseAndTheKeys) {
  ViewsTestModel model("Rates");
  KChartView view(model.state, model.stat->GetId());
  view.resize(800, 480);
  view.show();
  view.OnInitialUpdate();
  QApplication::processEvents();
  QScrollBar* bar = view.ScrollBar();
  ASSERT_TRUE(bar->isVisible());
  // The chart leaves the bar uncovered: what lies under the mouse there is the bar.
  EXPECT_EQ(view.childAt(bar->geometry().center()), bar);
  EXPECT_FALSE(view.GetChartWindow()->geometry().intersects(bar->geometry()));
  EXPECT_EQ(bar->geometry().bottom(), view.height() - 1);

  // A click on the track left of the box pages back.
  QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() / 3, bar->height() / 2));
  EXPECT_EQ(view.Position(), 92);

  view.setFocus();
  const std::pair<Qt::Key, int> keys[] = {{Qt::Key_Left, 91},     {Qt::Key_Right, 92}, {Qt::Key_PageUp, 72},
                                          {Qt::Key_PageDown, 92}, {Qt::Key_Home, 20},  {Qt::Key_Left, 20},
                                          {Qt::Key_End, 112},     {Qt::Key_Right, 112}};
  for (const auto& [key, position] : keys) {
    QTest::keyClick(&view, key);
    EXPECT_EQ(view.Position(), position) << QKeySequence(key).toString().toStdString();
    EXPECT_EQ(bar->value(), position);
  }
  // A click on the chart gives the view the keys.
  view.clearFocus();
  QTest::mouseClick(view.GetChartWindow()->viewport(), Qt::LeftButton, {}, QPoint(100, 100));
  EXPECT_TRUE(view.hasFocus());
}

TEST_F(WorkbenchViewsTest, AfterZoomingOutAndBackInTheChartIsDrawnAsNew) {
  ViewsTestModel model("Rates");
  KChartView zoomed(model.state, model.stat->GetId()), fresh(model.state, model.stat->GetId());
  for (KChartView* view : {&zoomed, &fresh}) {
    view->resize(800, 480);
    view->show();
    view->OnInitialUpdate();
    QApplication::processEvents();
  }
  for (int command : {ID_ZOOM_OUT, ID_ZOOM_OUT, ID_ZOOM_IN, ID_ZOOM_IN}) {
    zoomed.OnCommand(command);
    QApplication::processEvents();
  }
  ASSERT_EQ(zoomed.Visible(), 20);
  EXPECT_EQ(Picture(zoomed), Picture(fresh));
  // The forecast's last date is labelled.
  auto* dates = qobject_cast<QCategoryAxis*>(zoomed.GetChartWindow()->chart()->axes(Qt::Horizontal).first());
  ASSERT_TRUE(dates);
  ASSERT_FALSE(dates->categoriesLabels().isEmpty());
  EXPECT_EQ(dates->endValue(dates->categoriesLabels().last()), 19);
}

TEST_F(WorkbenchViewsTest, ChartWithoutStatisticalModelStaysAsItWas) {
  ViewsTestModel model;
  KChartView view(model.state, model.shell->GetId());  // the top model is no statistical model
  view.resize(400, 300);
  view.show();
  view.OnInitialUpdate();
  EXPECT_EQ(view.Total(), 0);
  EXPECT_TRUE(view.GetChartWindow()->chart()->series().isEmpty());
  KChartView gone(model.state, 12345);
  gone.OnInitialUpdate();
  gone.OnUpdate();
  EXPECT_EQ(gone.Total(), 0);
}

// The first model link of a page.
std::string FirstModelLink(const std::string& page) {
  std::smatch match;
  const std::regex link("href=\"([^\"]*KestrixCGI\\.exe[^\"]*)\"");
  return std::regex_search(page, match, link) ? match[1].str() : std::string();
}

TEST_F(WorkbenchViewsTest, DescriptionPagesTabsLinksAndForm) {
  ViewsTestModel model("<b>x</b>");
  ASSERT_NE(model.stat, nullptr);
  QTabWidget tabs;
  tabs.resize(800, 560);
  auto* welcome = new KDescriptView(model.state, model.shell->GetId(), 0);
  auto* settings = new KDescriptView(model.state, model.shell->GetId(), 2);
  auto* description = new KDescriptView(model.state, model.stat->GetId(), 3);
  tabs.addTab(welcome, "");
  tabs.addTab(settings, "");
  tabs.addTab(description, "");
  tabs.show();
  std::vector<std::pair<std::uint64_t, int>> shown;
  for (KDescriptView* view : {welcome, settings, description}) {
    view->SetShowModelView([&](std::uint64_t id, int tab) { shown.emplace_back(id, tab); });
    view->OnUpdate();
  }

  // Title, tab label and icon from the page.
  EXPECT_EQ(welcome->DocumentTitle(), "Views");
  const char* labels[] = {"Overview", "Settings", "Description"};
  for (int i = 0; i < 3; ++i) {
    auto* view = static_cast<KDescriptView*>(tabs.widget(i));
    EXPECT_EQ(view->TabLabel(), labels[i]);
    EXPECT_FALSE(view->TabIcon().isNull()) << i;
    tabs.setTabText(i, view->TabLabel());
    tabs.setTabIcon(i, view->TabIcon());
  }
  // A series name shows as it is written.
  EXPECT_TRUE(description->Browser()->toPlainText().contains("<b>x</b>") ||
              welcome->Browser()->toPlainText().contains("<b>x</b>"));
  nvtest::SaveArtifact(tabs, "workbench_description.png");

  // A model link opens that model's tab; other links are not followed.
  const std::string page = [&] {
    KEngineScope scope(model.state);
    std::string text;
    model.shell->PageText(text, 0);
    return text;
  }();
  const std::string link = FirstModelLink(page);
  ASSERT_FALSE(link.empty());
  emit welcome->Browser()->anchorClicked(QUrl(QString::fromStdString(link)));
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].first, ParseLinkModelId(link));
  EXPECT_EQ(shown[0].second, ParseLinkViewId(link));
  const QString before = welcome->Browser()->toPlainText();
  for (const char* other : {"file:///etc/passwd", "http://example.com/", "../../etc/hosts"})
    welcome->FollowLink(QUrl(other));
  EXPECT_EQ(welcome->Browser()->toPlainText(), before);
  EXPECT_EQ(shown.size(), 1u);

  // The settings form: Apply hands the length to the model and rebuilds the page.
  ASSERT_FALSE(settings->Form()->isHidden());
  auto* length = settings->Form()->findChild<QLineEdit*>("ForecastLength");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->text(), "12");
  length->setText("5");
  settings->Form()->findChild<QPushButton*>("apply")->click();
  QApplication::processEvents();
  {
    KEngineScope scope(model.state);
    EXPECT_EQ(model.stat->GetForeLen(), 5);
  }
  length = settings->Form()->findChild<QLineEdit*>("ForecastLength");
  ASSERT_NE(length, nullptr);
  EXPECT_EQ(length->text(), "5");
  // Return in a field applies the form too; the rebuild waits until the key has been handled.
  length->setText("7");
  const QPointer<QLineEdit> typedInto(length);
  QTest::keyClick(length, Qt::Key_Return);
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(typedInto.isNull());  // the form was built again
  {
    KEngineScope scope(model.state);
    EXPECT_EQ(model.stat->GetForeLen(), 7);
  }
  EXPECT_EQ(settings->Form()->findChild<QLineEdit*>("ForecastLength")->text(), "7");
  nvtest::SaveArtifact(*settings, "workbench_settings.png");

  // Export copies the page file, replacing a file there.
  const std::filesystem::path exported = nvtest::TestFolder() / "page.html";
  std::ofstream(exported) << "old";
  ASSERT_TRUE(welcome->ExportHtml(QString::fromStdString(exported.string())));
  EXPECT_GT(std::filesystem::file_size(exported), 10u);

  // An export that cannot be written whole (here: a file-size limit) leaves the file there as it was.
  std::ofstream(exported) << "old";
  rlimit limit{};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
  const rlimit small{8, limit.rlim_max};
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  const bool exportedAnyway = welcome->ExportHtml(QString::fromStdString(exported.string()));
  setrlimit(RLIMIT_FSIZE, &limit);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_FALSE(exportedAnyway);
  std::ifstream in(exported);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "old");
}

// The document title showed a name's entities ("Q&amp;A") and filled placeholders it spelled.
TEST_F(WorkbenchViewsTest, TitleAndPageShowANameAsWritten) {
  ViewsTestModel model("50% <b>x</b>");
  const char* name = "Q&A 100%model_name% \"\u00e9\"";
  {
    KEngineScope scope(model.state);
    model.shell->SetName(name);
  }
  KDescriptView welcome(model.state, model.shell->GetId(), 0);
  welcome.OnUpdate();
  EXPECT_EQ(welcome.DocumentTitle(), QString::fromUtf8(name));
  EXPECT_TRUE(welcome.Browser()->toPlainText().contains(QString::fromUtf8(name)));
  EXPECT_TRUE(welcome.Browser()->toPlainText().contains("50% <b>x</b>"));
}

// Settings the model refuses were dropped without a word and the form showed the old value again.
TEST_F(WorkbenchViewsTest, RefusedSettingsWarnAndStayAsTyped) {
  ViewsTestModel model;
  ASSERT_NE(model.stat, nullptr);
  KDescriptView settings(model.state, model.shell->GetId(), 2);
  settings.show();
  settings.OnUpdate();
  for (const char* typed : {"", "0", "-1", "99999999999", "abc", "%00"}) {
    auto* length = settings.Form()->findChild<QLineEdit*>("ForecastLength");
    ASSERT_NE(length, nullptr);
    length->setText(typed);
    QString warning;
    QTimer::singleShot(0, [&warning] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        warning = box->text();
        box->accept();
      }
    });
    settings.Form()->findChild<QPushButton*>("apply")->click();
    EXPECT_FALSE(warning.isEmpty()) << typed;
    EXPECT_EQ(settings.Form()->findChild<QLineEdit*>("ForecastLength")->text(), typed);
    KEngineScope scope(model.state);
    EXPECT_EQ(model.stat->GetForeLen(), 12) << typed;
  }
}

TEST_F(WorkbenchViewsTest, PageFileIsPrivateAndAPageThatCannotBeBuiltLeavesThePrevious) {
  ViewsTestModel model;
  ASSERT_NE(model.stat, nullptr);
  std::string file, folder;
  {
    KDescriptView view(model.state, model.stat->GetId(), 0);
    view.OnUpdate();
    file = view.PageFile();
    folder = std::filesystem::path(file).parent_path().string();
    struct stat info;
    ASSERT_EQ(lstat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    EXPECT_TRUE(std::filesystem::exists(file));
    const QString shown = view.Browser()->toPlainText();
    EXPECT_FALSE(shown.isEmpty());
    const std::uint64_t id = model.stat->GetId();
    {
      KEngineScope scope(model.state);
      ASSERT_TRUE(model.shell->RemoveModel(0) || DeleteModel(id));
    }
    view.OnUpdate();
    EXPECT_EQ(view.Browser()->toPlainText(), shown);
  }
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(folder));
}

}  // namespace
