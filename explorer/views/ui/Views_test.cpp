// The four table pages and the extended message box as Qt widgets under the offscreen platform, on
// the test drivers. Leaves screenshots of the pages in the build tree for a person to look at.

#include "common/NvUtil.h"
#include "explorer/views/core/test/ViewsTestFixture.h"
#include "explorer/views/ui/DataView.h"
#include "explorer/views/ui/ExtMessageBox.h"
#include "explorer/views/ui/GraphView.h"
#include "explorer/views/ui/InfoNoteViews.h"
#include "tests/support/OffscreenQt.h"

#include <QAbstractAxis>
#include <QAction>
#include <QApplication>
#include <QChart>
#include <QCheckBox>
#include <QClipboard>
#include <QFile>
#include <QLineEdit>
#include <QLineSeries>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>

namespace {

constexpr double kJan1 = 36526;

class ViewsGuiTest : public ViewsTest {
 protected:
  static void SetUpTestSuite() {
    ViewsTest::SetUpTestSuite();
    nvtest::StartOffscreenQt();
  }
  static void TearDownTestSuite() { nvtest::StopOffscreenQt(); }

  static std::filesystem::path Artifacts() {
    const std::filesystem::path dir = std::filesystem::path(NV_ARTIFACT_DIR) / "explorer_views";
    std::filesystem::create_directories(dir);
    return dir;
  }
};

TEST_F(ViewsGuiTest, FourPagesShowTheSelectedTable) {
  const ViewTable quotes{kServer, "Seeded", "Quotes"};
  const ViewTable t = Table("Prices");
  std::vector<std::vector<double>> rows;
  std::vector<double> dates;
  for (int i = 0; i < 120; ++i) {
    dates.push_back(kJan1 + i);
    const double base = 100 + 10 * std::sin(i / 9.0);
    rows.push_back({base, base + 2, base - 2, base + std::cos(i / 5.0), 1000.0 + i});
  }
  rows[100][3] = NoDate();  // a missing close: a gap in its line
  MakeTable(t, {"Open", "High", "Low", "Close", "Volume"}, dates, rows);
  SetComment(t, "Symbol", "PRC");
  SetComment(t, "Frame", "Day");
  SetComment(t, "SeriesNotes", "Quarterly figures are due in April.");
  SetComment(t, "LinkServer", kServer);
  SetComment(t, "LinkDatabase", "Seeded");
  SetComment(t, "LinkTable", "Quotes");

  QTabWidget tabs;
  auto* chart = new CGraphView;
  auto* data = new CDataView;
  auto* info = new CInfoView;
  auto* notes = new CNoteView;
  tabs.addTab(chart, "Chart");
  tabs.addTab(data, "Data");
  tabs.addTab(info, "Info");
  tabs.addTab(notes, "Notes");
  tabs.resize(900, 560);
  tabs.show();
  tabs.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&tabs));
  chart->Refresh(t);
  data->Refresh(t, false);
  info->Refresh(t);
  notes->Refresh(t);

  // The grid holds every record.
  OpenTable(kServer, kDb, "Prices");
  const int records =
      NumRecords(kServer, kDb, "Prices", FirstDateTime(kServer, kDb, "Prices"), LastDateTime(kServer, kDb, "Prices"));
  EXPECT_EQ(data->Model()->rowCount(), records);
  EXPECT_EQ(data->Model()->columnCount(), 6);
  EXPECT_EQ(data->Grid()->currentIndex().row(), records - 1);

  // A typed value reaches the driver.
  tabs.setCurrentWidget(data);
  const QModelIndex cell = data->Model()->index(3, 4);
  data->Grid()->setCurrentIndex(cell);
  data->Grid()->edit(cell);
  auto* editor = data->Grid()->viewport()->findChild<QLineEdit*>();
  ASSERT_NE(editor, nullptr);
  editor->selectAll();
  QTest::keyClicks(editor, "123.5");
  QTest::keyClick(editor, Qt::Key_Return);
  QApplication::processEvents();  // the delegate commits through a queued call
  EXPECT_EQ(Record(t, kJan1 + 3, 4).at(3), 123.5);
  EXPECT_EQ(data->Model()->data(cell, Qt::DisplayRole).toString(), "123.5000");
  // The editor opens on the exact value: closing it untouched stores no rounding.
  for (const char* typed : {"0.123456789", ""}) {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
    data->Grid()->edit(cell);
    editor = data->Grid()->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    if (*typed) editor->selectAll();
    QTest::keyClicks(editor, typed);
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(Record(t, kJan1 + 3, 4).at(3), 0.123456789) << typed;
  }
  EXPECT_EQ(data->Model()->data(cell, Qt::DisplayRole).toString(), "0.1235");

  // The chart: the last 50 points, prices only, the missing close as two parts of one line.
  EXPECT_TRUE(chart->ScrollBar()->isVisibleTo(chart));
  int closeParts = 0;
  for (QAbstractSeries* s : chart->Chart()->series()) {
    EXPECT_NE(s->name(), "Volume");
    if (s->name() == "Close") ++closeParts;
  }
  EXPECT_EQ(closeParts, 2);

  // The price layout: Open green and Close red, High and Low yellow, each point marked; High's
  // and Low's markers are triangles pointing down and up.
  const std::map<QString, QColor> lines = {{"Open", QColor(0x0A, 0x80, 0x0A)},
                                           {"High", QColor(0xFF, 0xFF, 0x00)},
                                           {"Low", QColor(0xFF, 0xFF, 0x00)},
                                           {"Close", QColor(0xC0, 0x00, 0x00)}};
  std::map<QString, QImage> markers;
  for (QAbstractSeries* s : chart->Chart()->series()) {
    auto* line = static_cast<QLineSeries*>(s);
    ASSERT_TRUE(lines.count(line->name())) << line->name().toStdString();
    EXPECT_EQ(line->pen().color(), lines.at(line->name())) << line->name().toStdString();
    EXPECT_EQ(line->pen().width(), 1);
    EXPECT_TRUE(line->pointsVisible());
    EXPECT_FALSE(line->lightMarker().isNull());
    markers[line->name()] = line->lightMarker();
  }
  auto inked = [](const QImage& image, int x, int y) { return qAlpha(image.pixel(x, y)) > 0; };
  // A triangle's base has ink in its corners, its apex has none beside it.
  const QImage& high = markers["High"];
  const int near = high.width() / 5, far = high.width() - 1 - near;
  EXPECT_TRUE(inked(high, near, near) && !inked(high, near, far)) << "High points down";
  EXPECT_TRUE(inked(markers["Low"], near, far) && !inked(markers["Low"], near, near)) << "Low points up";
  const int middle = high.width() / 2;
  EXPECT_GT(markers["Close"].pixelColor(middle + 2, middle + 2).red(), 0xA0) << "a red ball";

  // A refresh replaces the axes; the chart gives the old ones up, so they must not outlive it.
  std::vector<QPointer<QAbstractAxis>> oldAxes;
  for (QAbstractAxis* axis : chart->Chart()->axes()) oldAxes.emplace_back(axis);
  ASSERT_FALSE(oldAxes.empty());
  chart->Refresh(t);
  for (const auto& axis : oldAxes) EXPECT_TRUE(axis.isNull()) << "an axis of the previous refresh is still alive";

  // The picture file is a BMP.
  const std::filesystem::path bmp = Artifacts() / "chart.bmp";
  ASSERT_TRUE(chart->SaveAsPicture(QString::fromStdString(bmp.string())));
  QFile file(QString::fromStdString(bmp.string()));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray header = file.read(14);
  ASSERT_EQ(header.size(), 14);
  EXPECT_EQ(header.left(2), "BM");
  uint32_t size = 0, offset = 0;
  std::memcpy(&size, header.constData() + 2, 4);
  std::memcpy(&offset, header.constData() + 10, 4);
  EXPECT_EQ(size, static_cast<uint32_t>(file.size()));
  EXPECT_EQ(offset, 14u + 40u);  // 24 bits, no palette
  EXPECT_FALSE(QImage(QString::fromStdString(bmp.string())).isNull());

  // Print, copy and the two toggles from the chart's context menu; check marks follow.
  auto action = [&](const char* name) { return chart->findChild<QAction*>(name); };
  for (const char* toggle : {"showTitle", "showLegend"}) {
    ASSERT_NE(action(toggle), nullptr);
    EXPECT_TRUE(action(toggle)->isChecked());
    action(toggle)->trigger();
    EXPECT_FALSE(action(toggle)->isChecked()) << toggle;
    action(toggle)->trigger();
    EXPECT_TRUE(action(toggle)->isChecked()) << toggle;
  }
  EXPECT_EQ(chart->Chart()->title(), "Prices");
  QApplication::clipboard()->clear();
  action("copy")->trigger();
  EXPECT_FALSE(QApplication::clipboard()->image().isNull());
  const std::filesystem::path pdf = Artifacts() / "explorer_chart_print.pdf";
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(QString::fromStdString(pdf.string()));
  ASSERT_TRUE(chart->PrintChart(printer));
  EXPECT_GT(nvtest::PdfInkShare(pdf), 0.05);

  // Info lists the sections with the link; Notes shows the note.
  EXPECT_EQ(info->Sheet()->item(1, 0)->text(), "General Info");
  EXPECT_EQ(info->Sheet()->item(2, 1)->text(), "PRC");
  bool origin = false;
  for (int r = 0; r < info->Sheet()->rowCount(); ++r)
    origin |= info->Sheet()->item(r, 0) && info->Sheet()->item(r, 0)->text() == "Data Origin";
  EXPECT_TRUE(origin);
  EXPECT_EQ(notes->Editor()->toPlainText(), "Quarterly figures are due in April.");

  for (int i = 0; i < tabs.count(); ++i) {
    tabs.setCurrentIndex(i);
    QApplication::processEvents();
    const std::string name = tabs.tabText(i).toStdString();
    EXPECT_TRUE(tabs.grab().save(QString::fromStdString((Artifacts() / (name + ".png")).string())));
  }

  // Another table and then none.
  data->Refresh(quotes, false);
  EXPECT_EQ(data->Model()->rowCount(), 5);
  data->Refresh({}, false);
  EXPECT_EQ(data->Model()->rowCount(), 1);
  notes->Refresh({});
  EXPECT_FALSE(notes->Editor()->isEnabled());
}

TEST_F(ViewsGuiTest, NotesSayWhatTheStoreCannotHold) {
  CNoteView notes;
  notes.resize(500, 300);
  notes.show();
  notes.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&notes));
  auto* save = notes.findChild<QPushButton*>("save");

  // A driver that cannot store notes shows them, but offers no edit that Save would refuse.
  notes.Refresh({kReadOnly, "Seeded", "Quotes"});
  EXPECT_TRUE(notes.Editor()->isEnabled());
  EXPECT_TRUE(notes.Editor()->isReadOnly());
  EXPECT_FALSE(save->isEnabled());

  // A note longer than the store holds is told when the editor cuts it, before any Save.
  const ViewTable t = Table("Noted");
  MakeTable(t, {"Close"}, {kJan1});
  notes.Refresh(t);
  EXPECT_FALSE(notes.Editor()->isReadOnly());
  EXPECT_TRUE(save->isEnabled());
  QStringList told;
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      told << box->text();
      box->accept();
    }
  });
  answer.start(20);
  QApplication::clipboard()->setText(QString(9000, 'n'));
  notes.Editor()->setFocus();
  QTest::keyClick(notes.Editor(), Qt::Key_V, Qt::ControlModifier);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !told.isEmpty() && !QApplication::activeModalWidget(); }));
  const int max = MaxCommentText(kServer, kDb, "Noted");
  EXPECT_EQ(notes.Editor()->toPlainText().size(), max - 1);
  ASSERT_EQ(told.size(), 1);
  EXPECT_TRUE(told[0].contains("too long")) << told[0].toStdString();
}

// Runs the box and acts on the dialog once it is shown.
template <typename Act>
int RunBox(unsigned style, Act act) {
  QTimer::singleShot(0, [act] {
    auto* dialog = qobject_cast<ExtMessageDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    act(*dialog);
  });
  return ExtMessageBox(nullptr, "The data table \"A\" already exists. Overwrite it?", "Pelorin",
                       style | extbox::kNoBeep);
}

TEST_F(ViewsGuiTest, ExtendedMessageBoxButtonsAndResults) {
  QStringList texts;
  const int yesToAll = RunBox(0x0C000023, [&](ExtMessageDialog& d) {
    for (QPushButton* b : d.Buttons()) texts << b->text();
    d.grab().save(QString::fromStdString((Artifacts() / "extmessagebox.png").string()));
    d.Buttons()[1]->click();
  });
  EXPECT_EQ(texts, QStringList({"&Yes", "Yes to &All", "&No", "No to A&ll", "Cancel"}));
  EXPECT_EQ(yesToAll, extbox::kIdYesToAll);

  EXPECT_EQ(RunBox(0x02000031,
                   [](ExtMessageDialog& d) {
                     d.CheckBox()->setChecked(true);
                     d.Buttons()[0]->click();
                   }),
            0x02000001);
  EXPECT_EQ(RunBox(0x0, [](ExtMessageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), extbox::kIdOk);
  EXPECT_EQ(RunBox(0x3, [](ExtMessageDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); }), extbox::kIdCancel);
  // Yes/No has no Cancel: Escape does nothing, the box stays until a button is pressed.
  EXPECT_EQ(RunBox(0x4,
                   [](ExtMessageDialog& d) {
                     QTest::keyClick(&d, Qt::Key_Escape);
                     EXPECT_TRUE(d.isVisible());
                     d.Buttons()[1]->click();
                   }),
            extbox::kIdNo);
  // The default button takes Return.
  EXPECT_EQ(RunBox(0x3 | 0x100, [](ExtMessageDialog& d) { QTest::keyClick(d.focusWidget(), Qt::Key_Return); }),
            extbox::kIdNo);
}

TEST_F(ViewsGuiTest, AnErrorThatIsSystemModalShowsThePlainBoxWithTheButtonsAskedFor) {
  QStringList texts;
  QString defaultText;
  bool critical = false;
  QTimer::singleShot(0, [&] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    critical = box->icon() == QMessageBox::Critical;
    for (QAbstractButton* b : box->buttons()) texts << b->text();
    defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
    box->defaultButton()->click();
  });
  const unsigned style =
      extbox::kIconError | extbox::kSystemModal | extbox::kYesNoCancel | 0x100 | extbox::kYesToAll | extbox::kNoBeep;
  EXPECT_EQ(ExtMessageBox(nullptr, "Disk full", "Pelorin", style), extbox::kIdNo);
  EXPECT_TRUE(critical);
  std::sort(texts.begin(), texts.end());
  EXPECT_EQ(texts, QStringList({"&No", "&Yes", "Cancel"})) << "the plain box knows no \"All\" buttons";
  EXPECT_EQ(defaultText, "&No");

  QTimer::singleShot(0, [] { QTest::keyClick(QApplication::activeModalWidget(), Qt::Key_Escape); });
  EXPECT_EQ(ExtMessageBox(nullptr, "Disk full", "Pelorin",
                          extbox::kIconError | extbox::kSystemModal | extbox::kRetryCancel | extbox::kNoBeep),
            extbox::kIdCancel);
}

}  // namespace
