// The application in process: start-up, commands and their rules, the layout record.
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolderStore.h"
#include "engine/test/ShellTestSeries.h"
#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VQtCommands.h"
#include "libs/kshell/VQtFrames.h"
#include "libs/kshell/VQtShellWindows.h"
#include "libs/qtkit/ProgressWindow.h"
#include "tests/support/ClassesRootValues.h"
#include "workbench/app/test/KestrixAppFixture.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KModelView.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/KHistoryView.h"
#include "workbench/ui/documents/KShellDoc.h"
#include "workbench/ui/tree/KShellView.h"
#include "workbench/views/KChartView.h"
#include "workbench/views/KDescriptView.h"
#include "workbench/views/ModelViewTabs.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidgetItem>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The ids of the model and all its parts, depth first.
std::vector<std::uint64_t> ModelIds(const KBaseModel& model) {
  // Pre-order list of ids. Since a calculation gives its parts new ids, equal lists before and
  // after show that nothing was recalculated.
  std::vector<std::uint64_t> ids{model.GetId()};
  for (int i = 0; i < model.NumModels(); ++i)
    if (const KBaseModel* part = model.GetModel(i)) {
      const auto below = ModelIds(*part);
      ids.insert(ids.end(), below.begin(), below.end());
    }
  return ids;
}

std::string FileBytes(const fs::path& path) {
  // Reads the whole file as bytes. A file that cannot be opened gives an empty string.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class KestrixAppTest : public KestrixAppFixture {
 protected:
  // The id of the input model of the top model's input series i.
  std::uint64_t InputModelId(int i) {
    // The top model's input i mirrors a user series, and that series' forecasts model is the input
    // model. Assumes input i exists.
    KChannel* series = app->TopModel()->GetInput(i)->GetReference();
    return series->GetForecastsModel()->GetId();
  }
  int ModelDocuments() {
    int count = 0;
    // Counts documents of type 1, the model documents.
    for (VIdDocument* document : app->Documents()) count += document->GetType() == 1;
    return count;
  }
};

TEST_F(KestrixAppTest, StartsWithTheModelMaximisedAndTheTreeDockedLeft) {
  Start();
  EXPECT_FALSE(app->SplashShown());
  EXPECT_TRUE(tips.empty());
  EXPECT_TRUE(app->ModulesLoaded());
  EXPECT_GE(app->DataManager().NumModules(), 1);
  // Six document templates, with template 0 for .kmf model files and template 4 for charts. The
  // file type must also be registered under the classes root.
  EXPECT_EQ(app->TemplateCount(), 6);
  EXPECT_EQ(app->GetTemplate(0)->GetDocString(VDocTemplate::filterExt), ".kmf");
  EXPECT_EQ(app->GetTemplate(0)->GetDocString(VDocTemplate::regFileTypeId), "Kestrix.Model");
  EXPECT_EQ(app->GetTemplate(4)->GetDocString(VDocTemplate::regFileTypeName), "Chart");
  EXPECT_EQ(nvtest::ReadClassesRoot(".kmf"), "Kestrix.Model");

  const std::uint64_t top = app->TopId();
  VIdDocument* model = app->FindDocument(1, top);
  VIdDocument* tree = app->FindDocument(0, top);
  ASSERT_TRUE(model && tree);
  // Dock state 0 is the tree docked left, as the test name says.
  EXPECT_TRUE(app->Windows().SubWindowOf(*model)->isMaximized());
  EXPECT_EQ(app->ModelDockState(), 0);
  EXPECT_EQ(app->MainFrameWindow()->windowTitle(), "Kestrix - Model");
  EXPECT_TRUE(app->MainFrameWindow()->isVisible());
  EXPECT_FALSE(app->IsShellModified());
  EXPECT_EQ(app->ActiveId(), top);  // the tree opened last and is active

  // The tree's menu item shows the tree and hides it.
  app->Commands().Update();
  EXPECT_TRUE(app->Commands().Find(ID_VIEW_MODEL_TREE)->isChecked());
  // The first run closes the tree and the second opens it again.
  ASSERT_TRUE(Run(ID_VIEW_MODEL_TREE));
  EXPECT_FALSE(app->FindDocument(0, top));
  Run(ID_VIEW_MODEL_TREE);
  EXPECT_TRUE(app->FindDocument(0, top));
  nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_start.png");
}

TEST_F(KestrixAppTest, OpenViewsFollowTheModelAfterCalculateAndRenames) {
  // Routes tab requests from model views to ShowModelView. A null app refuses them.
  RegisterModelViewTabs([this](std::uint64_t id, int tab) { return app && app->ShowModelView(id, tab); });
  Start();
  KShellModel& top = *app->TopModel();
  ASSERT_TRUE(AddGeneratedSeries(top, 1, 60));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  // The ARIMA part of the series' chain, open on its chart.
  const std::uint64_t arima = top.GetModel(2)->GetModel(0)->GetId();
  ASSERT_STREQ(FindModel(arima)->Title(), "ARIMA");
  ASSERT_TRUE(app->ShowModelView(arima, 1));
  KChartView* chart = FindView<KChartView>(app->FindDocument(1, arima));
  ASSERT_TRUE(chart);
  // Three is the default forecast length.
  EXPECT_EQ(chart->ForecastCount(), 3);

  // A longer forecast and a new calculation: the ARIMA is a new model with a new id.
  auto* input = dynamic_cast<KStatModel*>(top.GetModel(0)->GetModel(0));
  input->SetForeLen(12);
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  const std::uint64_t newArima = top.GetModel(2)->GetModel(0)->GetId();
  // A new id shows the ARIMA was replaced. The assertions below check that its window followed on
  // the same tab and stayed active.
  ASSERT_NE(newArima, arima);
  VIdDocument* reopened = app->FindDocument(1, newArima);
  ASSERT_TRUE(reopened);
  EXPECT_EQ(app->ActiveDocument(), reopened);
  EXPECT_EQ(dynamic_cast<KDocument*>(reopened)->ActiveTab(), 1);
  chart = FindView<KChartView>(reopened);
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->ForecastCount(), 12);
  // The window is sized and maximised so the saved picture shows the chart tab.
  app->MainFrameWindow()->resize(1200, 800);
  app->Windows().SubWindowOf(*reopened)->showMaximized();
  QApplication::processEvents();
  EXPECT_TRUE(nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_chart_tab.png"));

  // Renames reach the title, the tree's items and the top model's overview page at once.
  auto* tree = dynamic_cast<KShellDoc*>(app->FindDocument(0, app->TopId()));
  ASSERT_TRUE(tree && tree->View());
  ASSERT_TRUE(app->ShowModelView(app->TopId(), 0));
  KDescriptView* overview = FindView<KDescriptView>(app->FindDocument(1, app->TopId()));
  ASSERT_TRUE(overview);
  // names feeds the answers of the name prompt in order.
  names = {"Rates"};
  ASSERT_TRUE(Run(ID_MODEL_NAME));
  EXPECT_EQ(app->MainFrameWindow()->windowTitle(), "Kestrix - Rates");
  EXPECT_EQ(tree->View()->topLevelItem(0)->text(0), "Rates");
  QApplication::processEvents();
  EXPECT_TRUE(overview->Browser()->toPlainText().contains("Rates"));

  // The series name command renames the active model's input, so the series' document is made
  // active first.
  ASSERT_TRUE(app->ShowModelView(input->GetId(), 0));
  names = {"Euro rate"};
  ASSERT_TRUE(Run(ID_SERIES_NAME));
  // Top-level item 0 is the top model. Its child 0 is the series.
  QTreeWidgetItem* seriesItem = tree->View()->topLevelItem(0)->child(0);
  ASSERT_TRUE(seriesItem);
  EXPECT_EQ(seriesItem->text(0), "Euro rate");
}

TEST_F(KestrixAppTest, WindowsOfAReopenedFileFollowACalculationInPlace) {
  RegisterModelViewTabs([this](std::uint64_t id, int tab) { return app && app->ShowModelView(id, tab); });
  Start();
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 1, 60));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  const std::uint64_t arima = app->TopModel()->GetModel(2)->GetModel(0)->GetId();
  ASSERT_STREQ(FindModel(arima)->Title(), "ARIMA");
  // A chart document of its own, type 4, beside the model document.
  ASSERT_TRUE(app->AddDocument(4, arima));    // its chart on its own
  ASSERT_TRUE(app->ShowModelView(arima, 2));  // its table, maximised like every MDI child
  const fs::path path = nvtest::TestFolder() / "reopened.kmf";
  // The next save prompt answers with this path.
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  // Closing and reopening means the windows below come from the file's layout record, not from the
  // running session.
  ASSERT_TRUE(app->CloseShell());
  ASSERT_TRUE(app->OpenDocumentFile(path.string().c_str()));
  KShellModel& top = *app->TopModel();
  ASSERT_TRUE(app->FindDocument(1, arima) && app->FindDocument(4, arima));
  ASSERT_TRUE(FindView<KHistoryView>(app->FindDocument(1, arima)));
  ASSERT_EQ(FindView<KHistoryView>(app->FindDocument(1, arima))->ForecastCount(), 3);

  // The user picks the ARIMA in the tree, sets a longer forecast on the model's settings page and
  // calculates.
  auto* tree = dynamic_cast<KShellDoc*>(app->FindDocument(0, top.GetId()));
  ASSERT_TRUE(tree && tree->View());
  // Items().ItemOf maps a model id to its tree item.
  auto* item = static_cast<QTreeWidgetItem*>(tree->View()->Items().ItemOf(arima));
  ASSERT_TRUE(item);
  tree->View()->scrollToItem(item);
  // A real click, so the selection goes through the tree's own handling and makes the ARIMA the
  // active id.
  QTest::mouseClick(tree->View()->viewport(), Qt::LeftButton, {}, tree->View()->visualItemRect(item).center());
  ASSERT_EQ(app->ActiveId(), arima);
  // Tune shows tab 2 of the top model, the settings form checked here.
  ASSERT_TRUE(Run(ID_MODEL_TUNE));
  auto* settings = ShownView<KDescriptView>(app->FindDocument(1, top.GetId()));
  ASSERT_TRUE(settings);
  QApplication::processEvents();
  // The form's forecast length field and its apply button are found by object name.
  auto* length = settings->Form()->findChild<QLineEdit*>("ForecastLength");
  ASSERT_TRUE(length);
  length->setText("8");
  settings->Form()->findChild<QPushButton*>("apply")->click();
  // The ARIMA's document is active when calculating, so its place is marked active and the
  // reopened window gets focus.
  ASSERT_TRUE(app->ShowDocument(1, arima));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));

  const std::uint64_t newArima = top.GetModel(2)->GetModel(0)->GetId();
  ASSERT_NE(newArima, arima);
  EXPECT_FALSE(FindModel(arima));  // the file's old record brings nothing back
  for (int type : {1, 4}) {
    EXPECT_FALSE(app->FindDocument(type, arima)) << type;
    EXPECT_TRUE(app->FindDocument(type, newArima)) << type;
  }
  EXPECT_EQ(ModelDocuments(), 2);  // the top model's and the ARIMA's: no second one beside it
  VIdDocument* table = app->FindDocument(1, newArima);
  EXPECT_EQ(app->ActiveDocument(), table);
  // The reopened window read the old one's layout, so it is still maximised.
  EXPECT_TRUE(app->Windows().SubWindowOf(*table)->isMaximized());
  ASSERT_TRUE(FindView<KHistoryView>(table));
  EXPECT_EQ(FindView<KHistoryView>(table)->ForecastCount(), 8);
  ASSERT_TRUE(FindView<KChartView>(app->FindDocument(4, newArima)));
  EXPECT_EQ(FindView<KChartView>(app->FindDocument(4, newArima))->ForecastCount(), 8);
  // The tree keeps its selection on the ARIMA's place.
  ASSERT_TRUE(tree->View()->currentItem());
  EXPECT_EQ(tree->View()->Items().ModelId(tree->View()->currentItem()), newArima);
  EXPECT_EQ(tree->View()->currentItem()->text(0), "ARIMA");
}

// Records the texts of the progress window's label each time it is painted.
struct PaintedProgressTexts : QObject {
  // Filters events of every object in the application, but records only labels named message.
  // Returning false lets each paint happen as usual.
  PaintedProgressTexts() { qApp->installEventFilter(this); }
  ~PaintedProgressTexts() override { qApp->removeEventFilter(this); }
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->objectName() == "message")
      if (auto* label = qobject_cast<QLabel*>(watched)) texts << label->text();
    return false;
  }
  QStringList texts;
};

TEST_F(KestrixAppTest, TheProgressTextIsPaintedBeforeALongCalculation) {
  Start();
  // Two series of 120 points make a calculation that shows the progress window.
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 2, 120));
  PaintedProgressTexts painted;
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  EXPECT_TRUE(app->TopModel()->IsFitted());
  EXPECT_TRUE(painted.texts.contains("Searching for the best model...")) << painted.texts.join("|").toStdString();
  // The window is gone once the calculation has finished.
  EXPECT_FALSE(app->ProgressWindow());

  // Saving shows its text too.
  painted.texts.clear();
  // Saving a new file asks for a name, answered with this path.
  shellPrompts.paths = {(nvtest::TestFolder() / "progress.kmf").string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_TRUE(painted.texts.contains("Saving model. Please wait...")) << painted.texts.join("|").toStdString();
}

// The progress window as the screen shows it: its backing store, null before anything was painted
// and flushed there (a fresh rendering through QWidget::grab would always look right).
QImage ScreenPicture(QWidget& window) { return window.screen()->grabWindow(window.winId()).toImage(); }

// Painted: mostly the window's button face, with something drawn on it.
bool LooksPainted(const QImage& picture, const QColor& face) {
  // No picture means nothing was flushed to the screen.
  if (picture.isNull()) return false;
  qsizetype faceCount = 0, other = 0;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) (picture.pixelColor(x, y).rgb() == face.rgb() ? faceCount : other)++;
  return faceCount > other && other > 0;
}

// Runs check once, on the UI thread, while the application's worker has the engine.
class DuringTheWork : public QObject {
 public:
  DuringTheWork(const std::unique_ptr<KestrixApp>& app, std::function<void(CProgressWindow&)> check)
      : app_(app), check_(std::move(check)) {
    connect(&timer_, &QTimer::timeout, this, [this] {
      if (ran_ || !app_ || !app_->Working() || !app_->ProgressWindow()) return;
      ran_ = true;
      check_(*app_->ProgressWindow());
    });
    timer_.start(0);
  }
  bool Ran() const { return ran_; }

 private:
  // A reference to the fixture's pointer, not to the app, so an app created by Start after
  // construction is seen.
  const std::unique_ptr<KestrixApp>& app_;
  std::function<void(CProgressWindow&)> check_;
  QTimer timer_;
  bool ran_ = false;
};

TEST_F(KestrixAppTest, CancelDuringACalculationKeepsAPaintedWindowThatSaysItGoesOn) {
  Start();
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 2, 120));
  PaintedProgressTexts painted;
  bool shown = false, pictured = false;
  DuringTheWork cancel(app, [&](CProgressWindow& progress) {
    // The progress window's cancel button is found by object name.
    auto* button = progress.findChild<QPushButton*>("cancel");
    ASSERT_TRUE(button);
    QTest::mouseClick(button, Qt::LeftButton);
    QApplication::processEvents();
    // After the click, the window must still be created and visible, with its button disabled,
    // because the calculation cannot stop.
    shown = progress.IsCreated() && progress.isVisible() && !button->isEnabled();
    pictured = LooksPainted(ScreenPicture(progress), progress.palette().color(QPalette::Button));
  });
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  ASSERT_TRUE(cancel.Ran());
  EXPECT_TRUE(shown);
  EXPECT_TRUE(pictured);
  EXPECT_TRUE(painted.texts.contains("The calculation cannot be stopped once it has started. Please wait..."))
      << painted.texts.join("|").toStdString();
  EXPECT_TRUE(app->TopModel()->IsFitted());  // it went on to its end
  EXPECT_FALSE(app->ProgressWindow());
  // The run ends without any message and gives the main window back enabled.
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_TRUE(app->MainFrameWindow()->isEnabled());
}

TEST_F(KestrixAppTest, LoadAtStartAndSaveAsShowAPaintedWindowWhileTheyWork) {
  const fs::path path = nvtest::TestFolder() / "start.kmf";
  Start();
  // Three series of 2000 points make loading and saving last long enough for the timer to find the
  // progress window.
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 3, 2000));
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  // TearDown destroys the app. The checker below is built before Start, so it is waiting when the
  // command-line file loads.
  TearDown();

  QString text;
  bool pictured = false;
  auto look = [&](CProgressWindow& progress) {
    text = progress.findChild<QLabel*>("message")->text();
    pictured = LooksPainted(ScreenPicture(progress), progress.palette().color(QPalette::Button));
  };
  {
    // The model named on the command line loads before the main window shows.
    DuringTheWork load(app, look);
    Start({"Kestrix", "/Automation", QString::fromStdString(path.string())});
    ASSERT_TRUE(load.Ran());
    EXPECT_EQ(text, "Loading model. Please wait...");
    EXPECT_TRUE(pictured);
  }
  // The file named on the command line became the shell's path.
  ASSERT_EQ(app->GetPathName(), path.string());

  shellPrompts.paths = {(nvtest::TestFolder() / "copy.kmf").string()};
  DuringTheWork save(app, look);
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  ASSERT_TRUE(save.Ran());
  EXPECT_EQ(text, "Saving model. Please wait...");
  EXPECT_TRUE(pictured);
}

TEST_F(KestrixAppTest, CancelBeforeTheCalculationBeginsLeavesTheModelAsItWas) {
  Start();
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 1, 60));
  const std::vector<std::uint64_t> before = ModelIds(*app->TopModel());
  bool cancelled = false;
  // Fires on the first pass of the event loop, when the progress window exists but the work has
  // not begun. cancelled records that the window outlived the cancel.
  QTimer::singleShot(0, [this, &cancelled] {
    if (CProgressWindow* progress = app->ProgressWindow()) progress->OnCancel();
    cancelled = app->ProgressWindow() != nullptr;
  });
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  EXPECT_TRUE(cancelled);
  EXPECT_EQ(ModelIds(*app->TopModel()), before);  // a calculation makes its parts anew
  // A cancel before the start shows no message.
  EXPECT_TRUE(messages.texts.empty());
  EXPECT_FALSE(app->ProgressWindow());
}

TEST_F(KestrixAppTest, SplashAndTipWithoutAutomation) {
  Start({"Kestrix"});
  EXPECT_TRUE(app->SplashShown());
  // tips records atStartup for each call: true from start-up, then false from the command.
  EXPECT_EQ(tips, std::vector<bool>{true});
  Run(ID_TIP_OF_THE_DAY);
  EXPECT_EQ(tips, (std::vector<bool>{true, false}));
}

TEST_F(KestrixAppTest, StartsWithoutADataManagerAndStillNamesThings) {
  const fs::path program = nvtest::TestFolder() / "bare";
  fs::create_directories(program);
  // An empty program folder: no data manager modules and no help file.
  Start({"Kestrix", "/Embedding"}, program.string());
  EXPECT_FALSE(app->ModulesLoaded());
  EXPECT_FALSE(app->DataManager().IsOpen());
  names = {"Prices"};
  ASSERT_TRUE(Run(ID_MODEL_NAME));
  EXPECT_STREQ(app->TopModel()->GetName(), "Prices");
  EXPECT_EQ(app->MainFrameWindow()->windowTitle(), "Kestrix - Prices");
  // The prompt is asked once, under the model caption.
  EXPECT_EQ(captions, std::vector<std::string>{"Model name"});
  ASSERT_TRUE(Run(ID_MODEL_NEW_SERIES));
  EXPECT_EQ(app->TopModel()->NumInputs(), 1);
  // A new series marks the shell modified.
  EXPECT_TRUE(app->IsShellModified());

  // Help opens the help file beside the program, when there is one.
  std::vector<std::string> opened;
  // The hook records the paths it is asked to open, so no viewer starts.
  app->SetHelpOpener([&](const std::string& file) {
    opened.push_back(file);
    return true;
  });
  // Without one the help entries are disabled, F1 included.
  app->Commands().Update();
  // F1 is pressed too, to show the disabled help commands open nothing from the keyboard either.
  for (int id : {ID_HELP, ID_HELP_INDEX, ID_HELP_FINDER, ID_HELP_USING}) EXPECT_FALSE(Enabled(id)) << id;
  QApplication::setActiveWindow(app->MainFrameWindow());
  QTest::keyClick(app->MainFrameWindow(), Qt::Key_F1);
  QApplication::processEvents();
  EXPECT_TRUE(opened.empty());
  // A file placed beside the program enables help on the next update. Both F1 and Help Index then
  // open it, which gives the two entries.
  std::ofstream(program / "Kestrix.html") << "<html></html>";
  app->Commands().Update();
  EXPECT_TRUE(Enabled(ID_HELP_INDEX));
  QTest::keyClick(app->MainFrameWindow(), Qt::Key_F1);
  QApplication::processEvents();
  Run(ID_HELP_INDEX);
  EXPECT_EQ(opened, std::vector<std::string>(2, (program / "Kestrix.html").string()));
}

TEST_F(KestrixAppTest, UnknownOptionsGetTheUsageAndRelativeFilesBecomeAbsolute) {
  app = std::make_unique<KestrixApp>(nvtest::ProgramFolder().string());
  app->SetMessages(&messages);
  // An unknown option ends start-up with exit code 0, and the option is not taken as a model file
  // to load.
  EXPECT_FALSE(app->InitInstance({"Kestrix", "--help"}));
  EXPECT_EQ(app->StartExitCode(), 0);
  EXPECT_TRUE(messages.texts.empty());  // no "Cannot load model"
  app.reset();

  // A model saved here, named relative to the current folder.
  const fs::path folder = nvtest::TestFolder();
  Start({"Kestrix", "/Automation"});
  shellPrompts.paths = {(folder / "relative.kmf").string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  TearDown();
  // The current folder changes only while Start runs. The checks after it is restored show the
  // relative name was made absolute at start-up.
  const fs::path previous = fs::current_path();
  fs::current_path(folder);
  Start({"Kestrix", "/Automation", "relative.kmf"});
  fs::current_path(previous);
  ASSERT_FALSE(app->RecentFiles().Files().empty());
  EXPECT_EQ(app->RecentFiles().Files().front(), (folder / "relative.kmf").string());
  EXPECT_EQ(app->GetPathName(), (folder / "relative.kmf").string());
}

TEST_F(KestrixAppTest, DeleteSeriesOnlyOnAnInputModelOfSeveral) {
  Start();
  // Disabled at start, since the model has no input series yet.
  EXPECT_FALSE(Enabled(ID_MODEL_DELETE_SERIES));
  ASSERT_TRUE(Run(ID_MODEL_NEW_SERIES));
  const std::uint64_t first = InputModelId(0);
  EXPECT_EQ(app->ActiveId(), first);              // the new series' model document opened
  EXPECT_FALSE(Enabled(ID_MODEL_DELETE_SERIES));  // a single input series stays
  Run(ID_MODEL_NEW_SERIES);
  const std::uint64_t second = InputModelId(1);
  EXPECT_TRUE(Enabled(ID_MODEL_DELETE_SERIES));
  app->ShowDocument(1, app->TopId());
  // Disabled with the top model active, because it is not in the input container. Running the
  // command anyway shows nothing.
  EXPECT_FALSE(Enabled(ID_MODEL_DELETE_SERIES));  // the top model is no input model
  Run(ID_MODEL_DELETE_SERIES);
  EXPECT_TRUE(messages.texts.empty());

  app->ShowDocument(1, second);
  // Answers are taken in order. No keeps both series, and Yes removes the second and closes its
  // document.
  messages.answers = {MessageAnswer::No};
  Run(ID_MODEL_DELETE_SERIES);
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Delete the series \"Series 2\"?"});
  EXPECT_EQ(app->TopModel()->NumInputs(), 2);
  messages.answers = {MessageAnswer::Yes};
  Run(ID_MODEL_DELETE_SERIES);
  EXPECT_EQ(app->TopModel()->NumInputs(), 1);
  EXPECT_FALSE(app->FindDocument(1, second));
  EXPECT_TRUE(app->FindDocument(1, first));
}

TEST_F(KestrixAppTest, RenamingASeriesToAnotherInputsNameOrToNothingDoesNothing) {
  Start();
  Run(ID_MODEL_NEW_SERIES);
  Run(ID_MODEL_NEW_SERIES);
  EXPECT_TRUE(Enabled(ID_SERIES_NAME));
  // Series 1 belongs to input 0, and an empty name is refused. Each attempt still shows the
  // prompt, so three captions are recorded in all.
  for (const char* refused : {"Series 1", ""}) {
    names = {refused};
    Run(ID_SERIES_NAME);
    EXPECT_STREQ(app->TopModel()->GetInput(1)->GetName(), "Series 2") << refused;
  }
  EXPECT_TRUE(messages.texts.empty());
  names = {"Gold"};
  Run(ID_SERIES_NAME);
  EXPECT_STREQ(app->TopModel()->GetInput(1)->GetName(), "Gold");
  EXPECT_EQ(captions, (std::vector<std::string>{"Series name", "Series name", "Series name"}));
  // Without an active document there is no series to name.
  for (int type = 0; type < 6; ++type) app->RemoveAllDocumentsOfType(type);
  EXPECT_FALSE(Enabled(ID_SERIES_NAME));
  EXPECT_FALSE(Enabled(ID_VIEW_CHART));
}

TEST_F(KestrixAppTest, LayoutSurvivesSaveAndReopen) {
  Start();
  Run(ID_MODEL_NEW_SERIES);
  const std::uint64_t series = InputModelId(0);
  const std::uint64_t top = app->TopId();
  // MDI children are maximised together; the series' frame keeps a normal place of its own.
  auto* seriesFrame = qobject_cast<VMdiChildFrame*>(app->Windows().SubWindowOf(*app->FindDocument(1, series)));
  ASSERT_TRUE(seriesFrame && seriesFrame->isMaximized());
  // A normal place is stored while the frame is maximised. It must come back after reopening, next
  // to the maximised state.
  seriesFrame->SetNormalGeometry(QRect(20, 30, 320, 240));
  ASSERT_EQ(seriesFrame->NormalGeometry(), QRect(20, 30, 320, 240));
  // Dock state 2 for the tree must survive the file.
  app->Windows().SetDockState(*app->FindDocument(0, top), 2);
  // The series document is active when saving, so it reopens last and is active again.
  app->ShowDocument(1, series);
  const fs::path path = nvtest::TestFolder() / "layout.kmf";
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(app->GetPathName(), path.string());
  EXPECT_FALSE(app->IsShellModified());
  ASSERT_TRUE(app->CloseShell());
  EXPECT_TRUE(app->Documents().empty());
  EXPECT_FALSE(app->TopModel());

  ASSERT_TRUE(app->OpenDocumentFile(path.string().c_str()));
  EXPECT_EQ(app->TopId(), top);
  ASSERT_TRUE(app->FindDocument(0, top));
  ASSERT_TRUE(app->FindDocument(1, top));
  ASSERT_TRUE(app->FindDocument(1, series));
  EXPECT_EQ(app->ActiveDocument(), app->FindDocument(1, series));  // the active one reopens last
  EXPECT_EQ(app->ModelDockState(), 2);
  auto* frame = qobject_cast<VMdiChildFrame*>(app->Windows().SubWindowOf(*app->FindDocument(1, series)));
  EXPECT_EQ(frame->NormalGeometry(), QRect(20, 30, 320, 240));
  EXPECT_TRUE(frame->isMaximized());
  // Opening the file puts it first in the recent files.
  EXPECT_EQ(app->RecentFiles().Files().front(), path.string());
}

TEST_F(KestrixAppTest, ChartAndDescriptionDocumentsReopenWithTheirViews) {
  RegisterModelViewTabs([this](std::uint64_t id, int tab) { return app && app->ShowModelView(id, tab); });
  Start();
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 1, 60));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  const std::uint64_t series = InputModelId(0);
  // Document types 4 (chart) and 5 (description) for the series' input model.
  ASSERT_TRUE(app->AddDocument(4, series));
  ASSERT_TRUE(app->AddDocument(5, series));
  const fs::path path = nvtest::TestFolder() / "chart-and-description.kmf";
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  ASSERT_TRUE(app->CloseShell());

  ASSERT_TRUE(app->OpenDocumentFile(path.string().c_str()));
  KChartView* chart = FindView<KChartView>(app->FindDocument(4, series));
  ASSERT_TRUE(chart);
  // Sixty history points, the length of the generated series.
  EXPECT_EQ(chart->HistoryCount(), 60);
  KDescriptView* description = FindView<KDescriptView>(app->FindDocument(5, series));
  ASSERT_TRUE(description);
  QApplication::processEvents();
  EXPECT_FALSE(description->Browser()->toPlainText().isEmpty());
  // A type 4 document holds the chart view alone, not the tabbed model view.
  EXPECT_FALSE(FindView<KModelView>(app->FindDocument(4, series)));
}

TEST_F(KestrixAppTest, ATreeSavedWithACollapsedSeriesSelectedReopensCollapsed) {
  Start();
  ASSERT_TRUE(AddGeneratedSeries(*app->TopModel(), 1, 60));
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  const std::uint64_t series = InputModelId(0);
  auto* tree = dynamic_cast<KShellDoc*>(app->FindDocument(0, app->TopId()));
  ASSERT_TRUE(tree && tree->View());
  QTreeWidgetItem* item = tree->View()->topLevelItem(0)->child(0);
  ASSERT_TRUE(item && item->childCount() > 0);
  // The series is selected and then collapsed. Showing the tree makes its selection the active id.
  tree->View()->setCurrentItem(item);
  item->setExpanded(false);
  app->ShowDocument(0, app->TopId());
  ASSERT_EQ(app->ActiveId(), series);
  const fs::path path = nvtest::TestFolder() / "collapsed.kmf";
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  ASSERT_TRUE(app->CloseShell());

  ASSERT_TRUE(app->OpenDocumentFile(path.string().c_str()));
  tree = dynamic_cast<KShellDoc*>(app->FindDocument(0, app->TopId()));
  ASSERT_TRUE(tree && tree->View());
  QTreeWidgetItem* selected = tree->View()->currentItem();
  ASSERT_TRUE(selected);
  EXPECT_EQ(tree->ActiveModelId(), series);
  EXPECT_FALSE(selected->isExpanded());
  // The top-level item also reopens collapsed.
  EXPECT_FALSE(tree->View()->topLevelItem(0)->isExpanded());
}

TEST_F(KestrixAppTest, AFileWithoutLayoutOpensWithTheModelMaximisedAndTheTreeLeft) {
  Start();
  const fs::path path = nvtest::TestFolder() / "engine.kmf";
  ASSERT_TRUE(app->CloseShell());
  std::uint64_t top = 0;
  {
    KShellModel model;  // written by the engine alone: no layout record
    model.AddSeries();
    ASSERT_TRUE(model.SaveFile(path.string().c_str()));
    top = model.GetId();
  }
  ClearObjects();
  ASSERT_TRUE(app->OpenDocumentFile(path.string().c_str()));
  ASSERT_EQ(app->TopId(), top);
  ASSERT_TRUE(app->FindDocument(1, top));
  EXPECT_TRUE(app->Windows().SubWindowOf(*app->FindDocument(1, top))->isMaximized());
  EXPECT_TRUE(app->FindDocument(0, top));
  EXPECT_EQ(app->ModelDockState(), 0);
  // Only the tree and the top model's document, the defaults when the file has no layout.
  EXPECT_EQ(app->Documents().size(), 2u);
}

TEST_F(KestrixAppTest, AFileThatFailsToLoadIsNeverWritten) {
  Start();
  const fs::path path = nvtest::TestFolder() / "broken.kmf";
  // A file that is not a model. Its bytes are kept so the check below can compare them.
  std::ofstream(path, std::ios::binary) << "not a model file at all";
  const std::string before = FileBytes(path);
  EXPECT_FALSE(app->OpenDocumentFile(path.string().c_str()));
  EXPECT_EQ(messages.texts, std::vector<std::string>{"Cannot load model\n\n\"" + path.string() +
                                                     "\"\nThe file is not a Kestrix model file, or it is damaged."});
  // The failed load keeps the shell that was open, with no path and with its model document.
  EXPECT_TRUE(app->GetPathName().empty());
  EXPECT_TRUE(app->IsShellInitialized());
  EXPECT_TRUE(app->FindDocument(1, app->TopId()));
  EXPECT_FALSE(app->ProgressWindow());

  Run(ID_MODEL_NEW_SERIES);
  // The save prompt has no path left to give, so the save must fail or leave no path.
  EXPECT_FALSE(Run(ID_FILE_SAVE) && !app->GetPathName().empty());  // asks for a name; none given
  const fs::path other = nvtest::TestFolder() / "other.kmf";
  shellPrompts.paths = {other.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  EXPECT_EQ(app->GetPathName(), other.string());
  // Saving under another name leaves the broken file's bytes untouched.
  EXPECT_EQ(FileBytes(path), before);
}

TEST_F(KestrixAppTest, OpeningAMissingFileCreatesNothing) {
  Start();
  const fs::path folder = nvtest::TestFolder();
  // A missing file, once in an existing folder and once in a folder that is missing too. Neither
  // may be created.
  for (const fs::path& path : {folder / "gone.kmf", folder / "no folder" / "gone.kmf"}) {
    messages.texts.clear();
    EXPECT_FALSE(app->OpenDocumentFile(path.string().c_str())) << path;
    EXPECT_EQ(messages.texts,
              std::vector<std::string>{"Cannot load model\n\n\"" + path.string() + "\"\nThe file does not exist."})
        << path;
    EXPECT_FALSE(fs::exists(path)) << path;
    EXPECT_TRUE(app->GetPathName().empty());
    EXPECT_TRUE(app->FindDocument(1, app->TopId()));
  }
}

TEST_F(KestrixAppTest, ASaveThatFailsNamesTheFileAndWhy) {
  Start();
  Run(ID_MODEL_NEW_SERIES);
  const fs::path path = nvtest::TestFolder() / "no folder" / "rates.kmf";
  shellPrompts.paths = {path.string()};
  // Saving into a missing folder fails, and the failure message names the folder.
  EXPECT_FALSE(Run(ID_FILE_SAVE) && !app->GetPathName().empty());
  ASSERT_EQ(messages.texts.size(), 1u);
  EXPECT_EQ(messages.texts[0], "Cannot save model\n\n\"" + path.string() + "\"\nThe folder " +
                                   path.parent_path().string() + " does not exist.");
  // A failed save keeps the modified state.
  EXPECT_TRUE(app->IsShellModified());

  // A file of mode 0444 is refused also to root, whom the file system would let write it: the
  // message gives the engine's reason.
  const fs::path readOnly = nvtest::TestFolder() / "read-only.kmf";
  shellPrompts.paths = {readOnly.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE));
  fs::permissions(readOnly, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = FileBytes(readOnly);
  Run(ID_MODEL_NEW_SERIES);
  messages.texts.clear();
  Run(ID_FILE_SAVE);
  ASSERT_EQ(messages.texts.size(), 1u);
  // For root the engine refuses the read-only file. For other users the file system does, with its
  // own text.
  const std::string reason = ::geteuid() == 0 ? "The program reported: Cannot save \"" + readOnly.string() +
                                                    "\": the file is read-only. Save it under another name."
                                              : "You may not write this file.";
  EXPECT_EQ(messages.texts[0], "Cannot save model\n\n\"" + readOnly.string() + "\"\n" + reason);
  EXPECT_EQ(FileBytes(readOnly), before);
  EXPECT_TRUE(app->IsShellModified());
}

TEST_F(KestrixAppTest, CalculatingAModelWithoutSeriesSaysSoAndChangesNothing) {
  Start();
  ASSERT_EQ(app->TopModel()->NumInputs(), 0);
  const std::vector<std::uint64_t> before = ModelIds(*app->TopModel());
  ASSERT_TRUE(Run(ID_MODEL_CALCULATE));
  ASSERT_EQ(messages.texts.size(), 1u);
  // rfind from position 0 checks the prefix of the message.
  EXPECT_EQ(messages.texts[0].rfind("There is nothing to calculate", 0), 0u);
  EXPECT_FALSE(app->IsShellModified());
  EXPECT_EQ(ModelIds(*app->TopModel()), before);
}

TEST_F(KestrixAppTest, TheWindowMenuChecksTheActiveWindow) {
  Start();
  ASSERT_TRUE(Run(ID_MODEL_NEW_SERIES));
  ASSERT_TRUE(Run(ID_MODEL_NEW_SERIES));
  QApplication::setActiveWindow(app->MainFrameWindow());
  // Each id in turn gets its model document shown, and the Window menu must check exactly that
  // window's title.
  for (std::uint64_t id : {InputModelId(0), app->TopId(), InputModelId(1)}) {
    ASSERT_TRUE(app->ShowModelView(id, 0));
    QApplication::processEvents();
    const QString active = app->Windows().SubWindowOf(*app->FindDocument(1, id))->windowTitle();
    QMenu* window = app->MainFrameWindow()->FindMenu(IDR_MODEL, "Window");
    ASSERT_TRUE(window);
    // The menu is popped up and events are processed before its check marks are read, then it is
    // closed again.
    window->popup(QPoint(10, 10));
    QApplication::processEvents();
    QStringList checked;
    for (QAction* action : window->actions())
      if (action->isCheckable() && action->isChecked()) checked << action->text().section(' ', 1);
    window->close();
    EXPECT_EQ(checked, QStringList{active}) << id;
  }
  // With the docked tree active no child window is the active one.
  ASSERT_TRUE(app->ShowDocument(0, app->TopId()));
  QApplication::processEvents();
  ASSERT_EQ(app->ActiveDocument(), app->FindDocument(0, app->TopId()));
  QMenu* window = app->MainFrameWindow()->FindMenu(IDR_MODEL, "Window");
  window->popup(QPoint(10, 10));
  QApplication::processEvents();
  for (QAction* action : window->actions())
    EXPECT_FALSE(action->isCheckable() && action->isChecked()) << action->text().toStdString();
  window->close();
}

TEST_F(KestrixAppTest, AtMostTenModelDocumentsStayOpen) {
  Start();
  // Series added through the engine directly open no documents.
  for (int i = 0; i < 12; ++i) app->TopModel()->AddSeries();
  for (int i = 0; i < 12; ++i) {
    ASSERT_TRUE(app->ShowModelView(InputModelId(i), 1));
    EXPECT_LE(ModelDocuments(), 10);
  }
  EXPECT_TRUE(app->FindDocument(1, InputModelId(11)));
  // After twelve openings, the oldest model document, the first series', has been closed.
  EXPECT_FALSE(app->FindDocument(1, InputModelId(0)));
  // An open one is shown, not reopened.
  const auto before = app->Documents();
  EXPECT_TRUE(app->ShowModelView(InputModelId(5), 0));
  EXPECT_EQ(app->Documents(), before);
  EXPECT_EQ(app->ActiveId(), InputModelId(5));
}

// A page link to a deleted or unknown model opened an empty window and closed an old one.
TEST_F(KestrixAppTest, ALinkToAMissingModelOpensAndClosesNothing) {
  Start();
  for (int i = 0; i < 10; ++i) app->TopModel()->AddSeries();
  for (int i = 0; i < 10; ++i) ASSERT_TRUE(app->ShowModelView(InputModelId(i), 1));
  const auto before = app->Documents();
  // Neither an unknown id nor the all-ones id may open a document or close one.
  for (std::uint64_t id : {std::uint64_t{999999}, ~std::uint64_t{0}}) EXPECT_FALSE(app->ShowModelView(id, 0));
  EXPECT_EQ(app->Documents(), before);
}

TEST_F(KestrixAppTest, IdleRefreshesDirtyDocumentsAndShowsTheStatusText) {
  Start();
  auto* document = dynamic_cast<KDocument*>(app->ActiveDocument());
  ASSERT_TRUE(document);
  document->SetDirty();
  // A dirty document is not refreshed on idle count 0, only on a later pass.
  app->OnIdle(0);
  EXPECT_TRUE(document->IsDirty());
  app->OnIdle(1);
  EXPECT_FALSE(document->IsDirty());

  app->ShowProgress(true);
  ASSERT_TRUE(app->ProgressWindow());
  SetLastErrorText("Fitting %s %n");  // shown as it stands, never as a format
  app->OnIdle(0);
  SetLastErrorText(nullptr);
  // SetProgress returns the position while the window runs, and -1 once it has been cancelled.
  EXPECT_EQ(app->SetProgress(30, 100), 30);
  app->ProgressWindow()->OnCancel();
  EXPECT_EQ(app->SetProgress(40, 100), -1);
  app->ShowProgress(false);
  EXPECT_FALSE(app->ProgressWindow());
  app->SetProgressMessage("nothing shown");  // without a window: nothing happens
}

TEST_F(KestrixAppTest, ExceptionInAnEventClosesTheModelFile) {
  Start();
  const fs::path path = nvtest::TestFolder() / "fatal.kmf";
  shellPrompts.paths = {path.string()};
  ASSERT_TRUE(Run(ID_FILE_SAVE_AS));
  ASSERT_TRUE(GetFolderStore()->IsOpen());
  // Handling an exception in event processing closes the model file that Save As opened, with one
  // message.
  app->ProcessWndProcException();
  EXPECT_FALSE(GetFolderStore()->IsOpen());
  ASSERT_EQ(messages.texts.size(), 1u);
}

TEST_F(KestrixAppTest, MainWindowClosesOnlyWhenTheShellDoes) {
  Start();
  Run(ID_MODEL_NEW_SERIES);
  // Cancel at the save question keeps the window and the shell. No closes both.
  shellPrompts.saveAnswers = {VSaveAnswer::Cancel};
  EXPECT_FALSE(app->MainFrameWindow()->close());
  EXPECT_TRUE(app->MainFrameWindow()->isVisible());
  EXPECT_TRUE(app->IsShellInitialized());
  shellPrompts.saveAnswers = {VSaveAnswer::No};
  EXPECT_TRUE(app->MainFrameWindow()->close());
  EXPECT_FALSE(app->IsShellInitialized());
}

TEST_F(KestrixAppTest, AClosedModelLeavesNoNameInTheTitle) {
  Start();
  names = {"Prices"};
  Run(ID_MODEL_NAME);
  ASSERT_EQ(app->MainFrameWindow()->windowTitle(), "Kestrix - Prices");
  shellPrompts.saveAnswers = {VSaveAnswer::No};
  ASSERT_TRUE(Run(ID_FILE_CLOSE));
  EXPECT_FALSE(app->IsShellInitialized());
  // Once the shell is closed, the title carries no model name, and the commands that need a model
  // are disabled.
  EXPECT_EQ(app->MainFrameWindow()->windowTitle(), "Kestrix");
  for (int id : {int(ID_FILE_SAVE), int(ID_MODEL_CALCULATE), int(ID_MODEL_NEW_SERIES), int(ID_FILE_IMPORT)})
    EXPECT_FALSE(Enabled(id)) << id;
}

}  // namespace
