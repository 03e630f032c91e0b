/*
 * Implements the workbench application. It builds the main frame, the windows, prompts and
 * commands, then runs start-up from the command line. It owns the top model, which always exists
 * together with its engine state and scope between InitShell and EndTopModel. Loading and saving
 * carry the window layout inside the model file. Long engine work runs on a worker thread behind
 * the modal progress window: BeginProgress opens and paints that window, RunWithProgress hands the
 * engine to the worker, and ShowProgress(false) closes it. While the worker holds the engine,
 * working_ keeps OnIdle from touching the views.
 */
#include "workbench/app/KestrixApp.h"

#include "common/ProgramPath.h"
#include "engine/core/KEngineCore.h"
#include "engine/core/KEngineState.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/store/RecordLinks.h"
#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VQtCommands.h"
#include "libs/kshell/VQtIdleHook.h"
#include "libs/kshell/VQtShellPrompts.h"
#include "libs/kshell/VQtShellWindows.h"
#include "libs/qtkit/ProgressWindow.h"
#include "libs/qtkit/QtPromptProvider.h"
#include "platform/registry/Profile.h"
#include "viewlibs/kgrid/VSpreadView.h"
#include "viewlibs/klogo/KLogo.h"
#include "workbench/app/KestrixScreen.h"
#include "workbench/app/KestrixStrings.h"
#include "workbench/core/CommandLine.h"
#include "workbench/core/FileTypeRegistration.h"
#include "workbench/core/ModelFileProblem.h"
#include "workbench/core/ModuleLoading.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/QtStringSelector.h"
#include "workbench/ui/TableViewClients.h"
#include "workbench/ui/documents/KModelDoc.h"
#include "workbench/ui/documents/KShellDoc.h"
#include "workbench/ui/documents/KTableDoc.h"
#include "workbench/ui/documents/MainFrameBars.h"
#include "workbench/ui/documents/ModelTabViews.h"
#include "workbench/ui/icons/WorkbenchIcons.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QWindow>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace {

// Menu set and dockability of each document type.
struct TemplateSpec {
  const char* docString;
  int menuId;
};
// The index is the document type. Entry i pairs with documents[i] and clients[i] in
// RegisterTemplates, so all three lists must keep the same length and order. Types 0 and 1 are the
// ones ShowModelTree and ShowModelView open.
const TemplateSpec kTemplates[] = {
    {kModelDocString, 135},           {"\n\nSeries\n\n\n\nModel", 134},
    {"\n\nSeries\n\n\n\nTable", 129}, {"\n\nSeries\n\n\n\nHistory", 131},
    {"\n\nSeries\n\n\n\nChart", 132}, {"\n\nSeries\n\n\n\nDescription", 133},
};

// How long a new progress window may wait for the window system to show it.
constexpr qint64 kExposeWaitMs = 500;

// Restores the cursor however the command ends.
struct WaitCursor {
  // Qt stacks override cursors, so each WaitCursor removes exactly the one it pushed, even when
  // nested.
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace

// Members are built in header declaration order, which lets commands_, mainFrame_ and windows_
// each take one built before them. messages_ and selector_ start on the Qt implementations until
// the setters replace them.
KestrixApp::KestrixApp(std::string programFolder)
    : programFolder_(programFolder.empty() ? GetProgramFolder() : std::move(programFolder)),
      dataManager_(std::make_unique<NvDataManagerModule>()),
      commands_(std::make_unique<VQtCommands>(*this)),
      mainFrame_(std::make_unique<KMainFrame>(*commands_)),
      windows_(std::make_unique<VQtShellWindows>(*this, *mainFrame_, mainFrame_->MdiArea())),
      screen_(std::make_unique<KestrixScreen>()),
      qtShellPrompts_(std::make_unique<VQtShellPrompts>(mainFrame_.get(), kAppName)),
      qtSelector_(std::make_unique<QtStringSelector>(mainFrame_.get())),
      messages_(screen_.get()),
      selector_(qtSelector_.get()),
      namePrompt_(AskTextLine) {
  // With the trailing slash, file names can be appended directly; an empty folder stays empty.
  if (!programFolder_.empty() && programFolder_.back() != '/') programFolder_ += '/';
  SetScreen(windows_.get(), qtShellPrompts_.get());
  windows_->SetMainFrameTarget(mainFrame_.get());
  AddMainFrameBars(*mainFrame_, *commands_);
  // The program's own picture, for every window and frame that has none of its own (the maximised
  // frame's corner in the menu bar among them).
  QApplication::setWindowIcon(WorkbenchIcon("app"));
  windows_->SetDefaultMenus(mainFrame_->Menus(IDR_MAINFRAME));
  mainFrame_->SetCloseQuery([this] { return CloseShell(); });
  // Only a sub-window inside the main frame's own MDI area counts as the active child. A document
  // with no sub-window, or one elsewhere, gives null.
  mainFrame_->SetActiveChildQuery([this]() -> QMdiSubWindow* {
    VIdDocument* active = ActiveDocument();
    QMdiSubWindow* child = active ? windows_->SubWindowOf(*active) : nullptr;
    return child && child->mdiArea() == &mainFrame_->MdiArea() ? child : nullptr;
  });
  RegisterCommands();
  // Registered last, once every member and command exists; the destructor clears it first.
  SetTheWorkbench(this);
}

// The workbench is unregistered, and the progress window and idle hook are gone, before any
// document closes. Documents close while the top model still exists. The prompt provider, made
// from the data manager's setter, goes before the data manager.
KestrixApp::~KestrixApp() {
  SetTheWorkbench(nullptr);
  progress_.reset();
  idleHook_.reset();
  CloseAllDocuments();
  EndTopModel();
  promptProvider_.reset();
  dataManager_.reset();
}

bool KestrixApp::InitInstance(const QStringList& arguments) {
  std::vector<std::string> words;
  for (const QString& argument : arguments.mid(1)) words.push_back(argument.toLocal8Bit().toStdString());
  const CommandLine line = ParseCommandLine(words, QDir::currentPath().toLocal8Bit().toStdString());
  if (line.showUsage) {
    std::fputs(UsageText(kAppName).c_str(), stdout);
    std::fflush(stdout);
    // Every other false return leaves startExitCode_ at its initial 1.
    startExitCode_ = line.usageExitCode;
    return false;
  }
  const bool showSplash = !line.automation;
  const QString fileToOpen = QString::fromLocal8Bit(line.file.c_str());
  InitKGridDLL();
  SetRegistryKey("Norvale\\Kestrix\\Shell\\Version 1.0");
  SetProfileName("Standard MFC settings");
  LoadStdProfileSettings(4);
  RegisterTemplates();
  mainFrame_->SetTitle(kAppName);
  if (showSplash) {
    splashShown_ = KestrixLogo(0) != 0;
    KestrixLogoText(kInitializingEnvironment);
  }
  modulesLoaded_ = LoadModules();
  RegisterModelFileType(".kmf", "Kestrix.Model", "Kestrix Statistical Model", GetProgramFilePath());

  // With no file, OnNew starts a new model and success means the shell is initialised afterwards.
  // With a file, the open's own result counts. Either failure closes the splash and ends start-up.
  const bool started =
      fileToOpen.isEmpty() ? (OnNew(), IsShellInitialized()) : OpenDocumentFile(fileToOpen.toLocal8Bit().constData());
  if (!started) {
    KestrixEndLogo();
    return false;
  }
  mainFrame_->showMaximized();
  KestrixEndLogo();
  // Idle processing is hooked up only after a successful start.
  idleHook_ = std::make_unique<VQtIdleHook>([this](long count) { return OnIdle(count); });
  if (showSplash) ShowTipOfTheDay(true);
  return true;
}

int KestrixApp::ExitInstance() {
  if (dataManager_->IsOpen()) {
    std::vector<std::string> servers;
    const int count = dataManager_->NumServers();
    // The buffer holds the longest name plus its terminator; a negative maximum still gives one
    // byte. Names are all collected before any server closes, so the index loop runs over the
    // servers as they were.
    const int size = std::max(dataManager_->MaxServerName(), 0) + 1;
    for (int i = 0; i < count; ++i) {
      std::string name(size, '\0');
      // c_str() cuts the buffer at its first NUL. A name whose read returns 0 or less is skipped.
      if (dataManager_->GetServerName(i, name.data(), size) > 0) servers.push_back(name.c_str());
    }
    for (const std::string& server : servers) dataManager_->CloseServer(server.c_str());
  }
  return 0;
}

bool KestrixApp::OnIdle(long count) {
  // The views would read the model while the worker changes it.
  if (working_) return false;
  const bool more = VIdDocShell::OnIdle(count);
  // The commands' states are refreshed once per idle period, on its first call (count 0).
  if (count == 0) commands_->Update();
  if (const char* status = GetLastErrorText(); status && progress_) SetProgressMessage(status);
  // On later calls, a dirty active document is cleared before its views update, so each change
  // repaints once.
  if (count > 0)
    if (auto* document = dynamic_cast<KDocument*>(ActiveDocument()); document && document->IsDirty()) {
      document->SetDirty(false);
      document->UpdateAllViews();
    }
  return more;
}

void KestrixApp::ProcessWndProcException() {
  WriteLog(kFatalGuiError);
  // When GetFolderStore gives null, only the log entry and the message happen.
  if (KFolderStore* store = GetFolderStore()) store->Close();
  Message("An unexpected error occurred. The model file was closed; save the model under a new name.",
          MessageIcon::Stop);
}

// ---- shell hooks ----

bool KestrixApp::InitShell() {
  if (!VIdDocShell::InitShell()) return false;
  // The engine state, its scope and the top model are created together, and only when none exists,
  // so a repeated InitShell keeps the current model. The scope is made after the state it is built
  // on.
  if (!topModel_) {
    engineState_ = std::make_unique<KEngineState>();
    engineScope_ = std::make_unique<KEngineScope>(*engineState_);
    topModel_ = std::make_unique<KShellModel>();
  }
  SetShellName(topModel_->GetName());
  topModel_->SetModified(false);
  // Every started shell puts a new model tree at dock state 0.
  dockState_ = 0;
  return true;
}

bool KestrixApp::CloseShell() {
  // A false from the base keeps the top model and the title as they are.
  if (!VIdDocShell::CloseShell()) return false;
  EndTopModel();
  SetShellName(nullptr);  // the title names no model any more
  return true;
}

void KestrixApp::EndTopModel() {
  // engineState_ marks a started model. A second call, as from the destructor after CloseShell,
  // does nothing.
  if (!engineState_) return;
  // The reverse of InitShell's order: model, remaining objects, scope, and last the state the
  // scope was built on.
  topModel_.reset();
  ClearObjects();
  engineScope_.reset();
  engineState_.reset();
}

void KestrixApp::SetShellName(const char* name) {
  VIdDocShell::SetShellName(name);
  QString title = kAppName;
  // A name of "Sales" gives the application name followed by " - Sales". Null or empty leaves the
  // application name alone.
  if (name && *name) title += QString(" - ") + QString::fromUtf8(name);
  mainFrame_->SetTitle(title);
}

// False before InitShell or after EndTopModel, whatever the model's own flag says.
bool KestrixApp::IsShellModified() { return IsShellInitialized() && topModel_ && topModel_->IsModified(); }

bool KestrixApp::LoadShell(const char* path) {
  // A shell that cannot start loads nothing, and says so.
  if (!InitShell()) return false;
  WaitCursor wait;
  BeginProgress(kLoadingModel, false);
  // Cleared so that only the text this load leaves behind feeds the failure message.
  SetLastErrorText(nullptr);
  bool loaded = false;
  KShellModel& top = *topModel_;
  // The load runs on the worker thread, which holds the engine, while this thread keeps the
  // progress window painting. With no cancel notice, Cancel is not answered.
  RunWithProgress([&] { loaded = top.LoadFile(path); });
  if (!loaded) {
    const std::string reason = LoadProblem(path, GetLastErrorText());
    ShowProgress(false);
    // Nothing of the file stays: the shell starts over with a new model and no file.
    StartEmptyShell();
    Message(ModelFileMessage(kCannotLoadModel, path, reason), MessageIcon::Exclamation);
    return false;
  }
  topModel_->SetModified(false);
  SetShellName(topModel_->GetName());
  KFolder record;
  // The layout comes from the file just loaded. When it cannot be restored, only the model tree is
  // shown.
  GetFolderStore()->Load(kLayoutRecordId, &record);
  if (!RestoreLayout(*record.GetFolder("Layout"))) ShowModelTree(true);
  AddToRecentFileList(path);
  ShowProgress(false);
  return true;
}

void KestrixApp::StartEmptyShell() {
  // Documents close while the old model still exists, then the model and engine end. The base
  // CloseShell is called, so SetShellName(nullptr) is skipped. InitShell then builds a new top
  // model, because EndTopModel cleared it, and names the title after it.
  CloseAllDocuments();
  EndTopModel();
  VIdDocShell::CloseShell();
  InitShell();
  ShowModelTree(true);
}

bool KestrixApp::SaveShell(const char* path) {
  WaitCursor wait;
  BeginProgress(kSavingModel, false);
  SetLastErrorText(nullptr);
  KFolder record("18446744073709551615");
  // The layout is written into the record before the save starts, on this thread.
  SaveLayout(*record.GetFolder("Layout"));
  // The layout goes into the model's own save, so the file holds both or keeps its old state.
  bool saved = false;
  KShellModel& top = *topModel_;
  // The record travels under kLayoutRecordId, the same id LoadShell reads it back from.
  RunWithProgress([&] { saved = top.SaveFile(path, {{kLayoutRecordId, &record}}); });
  if (!saved) {
    const std::string reason = SaveProblem(path, GetLastErrorText());
    ShowProgress(false);
    Message(ModelFileMessage(kCannotSaveModel, path, reason), MessageIcon::Exclamation);
    return false;
  }
  // Reached only on success: a failed save leaves the modified flag and the recent-file list as
  // they were.
  topModel_->SetModified(false);
  AddToRecentFileList(path);
  ShowProgress(false);
  RefreshAllViews();
  return true;
}

// ---- the workbench ----

QWidget* KestrixApp::MainWindow() { return mainFrame_.get(); }

// 0 when there is no top model.
std::uint64_t KestrixApp::TopId() const { return topModel_ ? topModel_->GetId() : 0; }

std::uint64_t KestrixApp::ActiveId() {
  auto* document = dynamic_cast<KDocument*>(ActiveDocument());
  // 0 when there is no active document or it is not a KDocument.
  return document ? document->ActiveModelId() : 0;
}

bool KestrixApp::ShowModelView(std::uint64_t id, int tab) {
  // Type 1 is the model document. ShowDocument is tried first, and a new one is added only when it
  // gives none.
  VIdDocument* document = ShowDocument(1, id);
  if (!document) {
    // A link to a model that is gone opens nothing and closes nothing.
    if (!FindModel(id)) return false;
    // Room for the new one: at most 10 model documents stay open.
    RemoveOldDocumentsOfType(1, 9);
    document = AddDocument(1, id);
  }
  if (!document) return false;
  // Only a KDocument gets its tab activated; another document is still shown and counts as
  // success.
  if (auto* model = dynamic_cast<KDocument*>(document)) model->ActivateTab(tab);
  return true;
}

KDocument* KestrixApp::TreeDocument() const {
  // The tree is the top model's document of type 0.
  return topModel_ ? dynamic_cast<KDocument*>(FindDocument(0, TopId())) : nullptr;
}

bool KestrixApp::ShowModelTree(bool show) {
  // Showing the tree also adds the top model's type 1 document and maximises its frame. An
  // existing tree is kept, and a new one gets the dock state saved when the tree was last hidden.
  if (show && topModel_) {
    if (VIdDocument* model = AddDocument(1, TopId())) windows_->MaximizeFrame(*model);
    if (TreeDocument()) return true;
    VIdDocument* tree = AddDocument(0, TopId());
    if (!tree) return false;
    windows_->SetDockState(*tree, dockState_);
    return true;
  }
  // Hiding saves the tree's dock state before removing it. With no tree, including a show request
  // with no top model, nothing changes and the result is still true.
  if (KDocument* tree = TreeDocument()) {
    dockState_ = windows_->DockStateOf(*tree);
    RemoveDocument(0, TopId());
  }
  return true;
}

int KestrixApp::ModelDockState() const {
  KDocument* tree = TreeDocument();
  // With no tree, the value is the dock state it will get when next shown.
  return tree ? windows_->DockStateOf(*tree) : dockState_;
}

void KestrixApp::OpenProgress(bool withCancel) {
  // An open window is kept as it is, so a later call's withCancel does not change it.
  if (progress_) return;
  progress_ = std::make_unique<CProgressWindow>();
  progress_->BeginModal(kAppName, withCancel, true);
}

void KestrixApp::ShowProgress(bool on) {
  if (on) {
    OpenProgress(true);
  } else if (progress_) {
    if (progress_->IsCreated()) progress_->DestroyWindow();
    progress_.reset();
  }
}

// Each call sets the range, then the position, and pumps events so the window repaints and Cancel
// is noticed. SetProgress(30, 120) shows 30 of 120 and returns 30, or -1 once Cancel was pressed.
// Without a window the position comes back unchanged.
int KestrixApp::SetProgress(int position, int range) {
  if (!progress_) return position;
  progress_->SetRange(0, range, 1);
  progress_->SetPos(position);
  progress_->PumpMessages(true);
  return progress_->IsCancelled() ? -1 : position;
}

void KestrixApp::SetProgressMessage(const char* text) {
  // Null shows an empty line; nothing happens while the window is not created.
  if (progress_ && progress_->IsCreated()) progress_->SetText("%s", text ? text : "");
}

void KestrixApp::BeginProgress(const char* text, bool withCancel) {
  OpenProgress(withCancel);
  SetProgressMessage(text);
  progress_->SetRange(0, 100, 1);
  progress_->SetPos(50);
  // A window manager maps a new window a little later: until then nothing drawn reaches the screen,
  // and work that kept this thread busy would leave it black.
  auto shown = [this] {
    const QWindow* window = progress_->windowHandle();
    // Counts as shown when the window is not created or has no native window. The wait only
    // applies to an existing window the system has not exposed yet.
    return !progress_->IsCreated() || !window || window->isExposed();
  };
  QElapsedTimer waited;
  waited.start();
  progress_->PumpMessages(withCancel);
  // Polls every 5 ms for up to kExposeWaitMs, about 100 rounds at most, then paints anyway.
  while (!shown() && waited.elapsed() < kExposeWaitMs) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    progress_->PumpMessages(withCancel);
  }
  progress_->repaint();
}

bool KestrixApp::RunWithProgress(const std::function<void()>& work, const char* cancelNotice) {
  if (progress_ && progress_->IsCancelled()) return false;
  // Without an engine there is no scope to hand over. The work then runs on this thread, and no
  // events are pumped meanwhile.
  if (!engineState_ || !engineScope_) {
    work();
    return true;
  }
  if (progress_) progress_->SetCancelNotice(cancelNotice ? QString::fromUtf8(cancelNotice) : QString());
  std::mutex mutex;
  std::condition_variable ended;
  bool done = false;
  // Set before the worker starts, so OnIdle keeps away from the views from this point on.
  working_ = true;
  // The engine is the worker's until it ends: this thread gives up its scope (and the engine lock).
  engineScope_.reset();
  std::thread worker([&] {
    {
      // The worker's scope closes at the end of this block, before done is set, so the worker has
      // released the engine before this thread takes it back.
      KEngineScope scope(*engineState_);
      try {
        // Even when work throws, the result is true; callers see failure only through what work
        // itself sets.
        work();
      } catch (...) {  // the engine logs its own failures; nothing may end the program here
      }
    }
    const std::lock_guard<std::mutex> lock(mutex);
    done = true;
    ended.notify_one();
  });
  // The window paints, and answers Cancel, until the work ends; the rest of the program stays
  // disabled behind it.
  for (;;) {
    // Cancel is answered only when a cancel notice was given; otherwise events are pumped without
    // it.
    if (progress_) progress_->PumpMessages(cancelNotice != nullptr);
    std::unique_lock<std::mutex> lock(mutex);
    // Each round waits at most 15 ms. The predicate is checked under the mutex, so a done set
    // between rounds is not missed.
    if (ended.wait_for(lock, std::chrono::milliseconds(15), [&] { return done; })) break;
  }
  worker.join();
  // The engine comes back to this thread only after join. working_ is cleared after that, so idle
  // never runs while the engine is without a scope.
  engineScope_ = std::make_unique<KEngineScope>(*engineState_);
  working_ = false;
  if (progress_) progress_->SetCancelNotice({});
  return true;
}

// ---- set-up ----

void KestrixApp::RegisterTemplates() {
  RegisterTableTabViews();
  // Index i builds type i. Types 2 and 3 both make KTableDoc, and types 4 and 5 both make
  // KDocument.
  const VDocTemplate::DocumentFactory documents[] = {
      [] { return std::make_unique<KShellDoc>(); }, [] { return std::make_unique<KModelDoc>(); },
      [] { return std::make_unique<KTableDoc>(); }, [] { return std::make_unique<KTableDoc>(); },
      [] { return std::make_unique<KDocument>(); }, [] { return std::make_unique<KDocument>(); }};
  // The chart and description documents show the views of the model frame's tabs, on their own.
  const auto tabView = [](ModelTabKind kind) {
    // Gives a client builder for one tab kind. It returns null for a document that is not a
    // KDocument, and registers the view with the document only when it is a VView.
    return [kind](VIdDocument& document) -> QWidget* {
      auto* owner = dynamic_cast<KDocument*>(&document);
      if (!owner) return nullptr;
      QWidget* view = CreateModelTabView(kind, *owner, nullptr);
      if (auto* attached = dynamic_cast<VView*>(view)) document.AddView(attached);
      return view;
    };
  };
  const std::function<QWidget*(VIdDocument&)> clients[] = {
      [this](VIdDocument& document) -> QWidget* {
        return CreateShellDocView(document, *this,
                                  [this](std::uint64_t id, int tab) { return ShowModelView(id, tab); });
      },
      CreateModelFrameClient,
      CreateTableViewClient,
      CreateHistoryViewClient,
      tabView(ModelTabKind::kChart),
      tabView(ModelTabKind::kDescription)};
  for (int type = 0; type < static_cast<int>(std::size(kTemplates)); ++type) {
    AddDocTemplate(std::make_unique<VDocTemplate>(kTemplates[type].docString, documents[type]));
    VTemplateWindows windows;
    windows.createClient = clients[type];
    // Only type 0 can dock.
    windows.dockable = type == 0;
    windows.menus = mainFrame_->Menus(kTemplates[type].menuId);
    windows_->SetTemplateWindows(type, std::move(windows));
  }
}

bool KestrixApp::LoadModules() {
  // The prompt provider is created inside the callback given to LoadModules. The result is kept in
  // modulesLoaded_.
  return ::LoadModules(*dataManager_, programFolder_, *GetSolverManager(), [this] {
    promptProvider_ = std::make_unique<QtPromptProvider>(dataManager_->PromptProviderSetter());
  });
}

std::string KestrixApp::GetProfileText(const char* section, const char* entry) {
  return GetProfileString(section, entry);
}

void KestrixApp::WriteProfileText(const char* section, const char* entry, const char* value) {
  WriteProfileString(section, entry, value);
}

// Null restores the screen's own messages.
void KestrixApp::SetMessages(ScreenPrompts* messages) { messages_ = messages ? messages : screen_.get(); }

void KestrixApp::SetShellPrompts(VShellPrompts* prompts) {
  // Null restores the Qt shell prompts.
  SetScreen(windows_.get(), prompts ? prompts : qtShellPrompts_.get());
}

MessageAnswer KestrixApp::Message(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  return messages_->ShowMessage(text, icon, buttons);
}
