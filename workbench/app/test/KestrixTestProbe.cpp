// A workbench process for the tests that span a process exit. Each mode works on one model file
// and leaves without closing anything, as a program that ends abruptly does; "check" reopens a
// file and prints what it finds, one "key=value" a line.
//   KestrixTestProbe layout <file>            a series, the tree docked at the bottom, a placement
//   KestrixTestProbe table <file>             a series' table document with its grid laid out
//   KestrixTestProbe import <file> <folder>   the sample MetaStock folder imported and calculated
//   KestrixTestProbe check <file>
//   KestrixTestProbe throw <file>             an event handler throws while <file> is open
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolderStore.h"
#include "libs/kshell/VQtFrames.h"
#include "libs/kshell/VQtShellWindows.h"
#include "libs/kshell/test/ShellTestFakes.h"
#include "tests/support/OffscreenQt.h"
#include "tests/support/ScriptedPrompts.h"
#include "workbench/app/KestrixApp.h"
#include "workbench/app/KestrixApplication.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/StringSelection.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/KTableView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>

#include <stdexcept>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Answers every string selection by choosing all the strings offered, so an import takes every
// item without asking.
struct ChooseAll : StringSelector {
  bool SelectStrings(StringSelection& selection) override {
    selection.chosen = selection.available;
    return true;
  }
};

// Prints each message as a "message=" line for the calling test to read, and answers Ok to every
// message, yes/no questions included.
struct Quiet : ScreenPrompts {
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::printf("message=%s\n", text.c_str());
    return MessageAnswer::Ok;
  }
  void* OwnerWindow() override { return nullptr; }
};

// An object whose event handler fails, as a faulty view would.
struct Faulty : QObject {
  bool event(QEvent* event) override {
    if (event->type() == QEvent::User) throw std::runtime_error("view failed");
    return QObject::event(event);
  }
};

// The printed lines are flushed first because std::_Exit ends the process without flushing stdio
// buffers or running destructors; nothing open is closed, which is the abrupt end these tests
// need.
[[noreturn]] void Leave(int code) {
  std::fflush(stdout);
  std::_Exit(code);
}

// Null when no document of that type and id is open, or when its sub-window is not a
// VMdiChildFrame.
VMdiChildFrame* FrameOf(KestrixApp& app, int type, std::uint64_t id) {
  VIdDocument* document = app.FindDocument(type, id);
  return document ? qobject_cast<VMdiChildFrame*>(app.Windows().SubWindowOf(*document)) : nullptr;
}

// The id of the forecasts model behind the top model's first input; 0 when there is no input, the
// input has no reference, or the series has no forecasts model.
std::uint64_t FirstInputModel(KestrixApp& app) {
  KChannel* series = app.TopModel()->NumInputs() ? app.TopModel()->GetInput(0)->GetReference() : nullptr;
  return series && series->GetForecastsModel() ? series->GetForecastsModel()->GetId() : 0;
}

KTableView* TableViewOf(VIdDocument* document) {
  if (document)
    for (VView* view : document->Views())
      if (auto* table = dynamic_cast<KTableView*>(view)) return table;
  return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
  // Exit codes: 2 for too few arguments or an unknown mode, 3 when start-up fails, 4 when saving
  // fails, 5 when the file cannot be reopened, 6 when no table view was made.
  if (argc < 3) return 2;
  const std::string mode = argv[1];
  const std::string file = argv[2];
  // Only the program name is handed to the Qt application, so the mode and file arguments are
  // never read as Qt options.
  int qtArgc = 1;
  KestrixApplication application(qtArgc, argv);
  KestrixApp app;
  application.SetWorkbench(&app);
  Quiet messages;
  FakePrompts prompts;
  ChooseAll selector;
  app.SetMessages(&messages);
  app.SetShellPrompts(&prompts);
  app.SetStringSelector(&selector);
  if (!app.InitInstance({"Kestrix", "/Automation"})) return 3;

  if (mode == "layout") {
    app.RouteCommand(ID_MODEL_NEW_SERIES);
    const std::uint64_t series = FirstInputModel(app);
    app.Windows().SetDockState(*app.FindDocument(0, app.TopId()), 3);
    FrameOf(app, 1, series)->SetNormalGeometry(QRect(15, 25, 333, 222));
    app.ShowDocument(1, series);
    // The path the scripted shell prompts give when OnFileSaveAs asks for a file name, so the save
    // goes there without a dialog.
    prompts.paths = {file};
    Leave(app.OnFileSaveAs() ? 0 : 4);
  }
  if (mode == "table") {
    app.RouteCommand(ID_MODEL_NEW_SERIES);
    KTableView* table = TableViewOf(app.AddDocument(2, FirstInputModel(app)));
    if (!table) Leave(6);
    // Each setting gets a value distinct from its default, so the "check" mode can tell whether it
    // survived the save and the reopen.
    table->SetActiveCell(KTableView::kHeaderRow + 2, KTableView::kValueCol);
    table->SetColWidth(KTableView::kDateCol, 25);
    table->SetColWidth(KTableView::kValueCol, 12);
    table->SetRowHeight(KTableView::kTitleRow, 44);
    table->ShowColHeader(false);
    table->ShowRowHeader(false);
    prompts.paths = {file};
    // Success also needs the title row to be fixed, which "check" reports as table_frozen.
    Leave(table->IsTitleFixed() && app.OnFileSaveAs() ? 0 : 4);
  }
  if (mode == "import" && argc > 3) {
    const std::string folder = std::string(argv[3]) + "/";
    nvtest::ScriptedPrompts dataPrompts;  // after the application's: the data manager asks the script
    // The MetaStock database is opened before the import; the scripted answers then name the same
    // database type and folder when the import command asks for them.
    app.DataManager().OpenDatabase("MetaStock", folder.c_str());
    dataPrompts.answers = {"MetaStock", folder};
    app.RouteCommand(ID_FILE_IMPORT);
    app.RouteCommand(ID_MODEL_CALCULATE);
    app.ShowModelView(FirstInputModel(app), 0);
    nvtest::SaveArtifact(*app.MainFrameWindow(), "kestrix_import.png");
    prompts.paths = {file};
    Leave(app.OnFileSaveAs() ? 0 : 4);
  }
  if (mode == "throw") {
    prompts.paths = {file};
    if (!app.OnFileSaveAs()) Leave(4);
    Faulty faulty;
    // The posted event reaches Faulty::event only when processEvents dispatches it; the lines
    // printed afterwards show whether the folder store is still open and that the process went on
    // running after the throw.
    QCoreApplication::postEvent(&faulty, new QEvent(QEvent::User));
    QCoreApplication::processEvents();
    std::printf("store_open=%d\nrunning=1\n", GetFolderStore()->IsOpen() ? 1 : 0);
    Leave(0);
  }
  if (mode == "check") {
    if (!app.OpenDocumentFile(file.c_str())) Leave(5);
    KShellModel* top = app.TopModel();
    // Every value is printed as one "key=value" line, with booleans as 1 or 0.
    std::printf("inputs=%d\nfitted=%d\ndock=%d\n", top->NumInputs(), top->IsFitted() ? 1 : 0, app.ModelDockState());
    for (int i = 0; i < top->NumInputs(); ++i) std::printf("series=%s\n", top->GetInput(i)->GetName());
    const std::uint64_t series = FirstInputModel(app);
    // Placement lines appear only when the series frame was reopened, and table lines only when a
    // table document was, so a missing key tells the test that window was not restored.
    if (VMdiChildFrame* frame = FrameOf(app, 1, series)) {
      const QRect r = frame->NormalGeometry();
      std::printf("maximized=%d\nplace=%d,%d,%d,%d\n", frame->isMaximized() ? 1 : 0, r.x(), r.y(), r.width(),
                  r.height());
    }
    // active=1 only when the active document's id is the first series' forecasts model id.
    std::printf("active=%d\ndocuments=%zu\n", app.ActiveId() == series ? 1 : 0, app.Documents().size());
    if (KTableView* table = TableViewOf(app.FindDocument(2, series))) {
      int row = -1, column = -1;
      table->GetActiveCell(row, column);
      std::printf("table_title=%s\ntable_rows=%d\ntable_cell=%d,%d\n",
                  table->GetText(KTableView::kTitleRow, 1).toUtf8().constData(), table->ObservationCount(), row,
                  column);
      std::printf("table_widths=%d,%d\ntable_title_height=%d\ntable_frozen=%d\ntable_headers=%d,%d\n",
                  table->GetColWidth(KTableView::kDateCol), table->GetColWidth(KTableView::kValueCol),
                  table->GetRowHeight(KTableView::kTitleRow), table->IsTitleFixed() ? 1 : 0,
                  table->IsColHeader() ? 1 : 0, table->IsRowHeader() ? 1 : 0);
      nvtest::SaveArtifact(*table->window(), "kestrix_table_reopened.png");
    }
    Leave(0);
  }
  // Any other mode, or "import" without a folder, ends here with 2.
  return 2;
}
