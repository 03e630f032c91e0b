// The forecasting workbench's application: the document shell of one model file (the top model,
// held in an engine state of its own between InitShell and CloseShell), the data manager with its
// drivers, the solver plug-ins, the application's commands, the progress window and the window
// layout kept in the model file.
#pragma once

#include "common/ScreenInterfaces.h"
#include "libs/kshell/VIdDocShell.h"
#include "workbench/shell/KWorkbench.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class CProgressWindow;
class KDocument;
class KEngineScope;
class KEngineState;
class KFolder;
class KMainFrame;
class KShellModel;
class KestrixScreen;
class NvDataManagerModule;
class QtPromptProvider;
class QWidget;
class StringSelector;
class VQtCommands;
class VQtIdleHook;
class VQtShellPrompts;
class VQtShellWindows;

class KestrixApp : public VIdDocShell, public KWorkbench {
 public:
  // Shows the tip of the day over parent; atStartup: only when its show-at-start-up setting is on.
  using TipHook = std::function<void(QWidget* parent, bool atStartup)>;
  // Asks for a line of text (text holds the initial one); false on cancel.
  using NamePrompt = std::function<bool(const char* caption, const char* prompt, std::string& text)>;

  // Needs the QApplication. The program folder holds the data manager, "DataDrv" and "ModelDrv"
  // (the running program's folder when empty).
  explicit KestrixApp(std::string programFolder = {});
  ~KestrixApp() override;

  // Start-up: registry key, templates, main window, splash (not with /Embedding or /Automation),
  // modules, file type, then a new model or the file named on the command line. False when the
  // program should end.
  // An option other than those two prints the usage text and ends the program (false) with
  // StartExitCode.
  bool InitInstance(const QStringList& arguments);
  // The exit code of a start that returned false: 1 when the start failed, else the usage's.
  int StartExitCode() const { return startExitCode_; }
  // Closes every server of the data manager; the exit code.
  int ExitInstance();
  bool OnIdle(long count) override;
  // An exception escaped an event handler: logs it, closes the model file and tells the user.
  void ProcessWndProcException();

  // ---- shell hooks ----
  bool InitShell() override;
  bool CloseShell() override;
  void SetShellName(const char* name) override;
  bool IsShellModified() override;
  bool LoadShell(const char* path) override;
  bool SaveShell(const char* path) override;

  // ---- KWorkbench ----
  VIdDocShell& Shell() override { return *this; }
  QWidget* MainWindow() override;
  std::uint64_t ActiveId() override;
  bool ShowModelView(std::uint64_t id, int tab) override;
  bool ShowModelTree(bool show) override;
  void ShowProgress(bool on) override;
  int SetProgress(int position, int range) override;
  void SetProgressMessage(const char* text) override;

  // ---- the layout record ----
  bool SaveLayout(KFolder& layout);
  bool RestoreLayout(KFolder& layout);

  KShellModel* TopModel() const { return topModel_.get(); }
  std::uint64_t TopId() const;
  KMainFrame* MainFrameWindow() const { return mainFrame_.get(); }
  VQtShellWindows& Windows() const { return *windows_; }
  VQtCommands& Commands() const { return *commands_; }
  NvDataManagerModule& DataManager() const { return *dataManager_; }
  CProgressWindow* ProgressWindow() const { return progress_.get(); }
  // The model tree's dock state (0 left .. 3 bottom, 4 MDI child).
  int ModelDockState() const;
  bool ModulesLoaded() const { return modulesLoaded_; }
  // A worker thread has the engine (a calculation, load or save runs behind the progress window).
  bool Working() const { return working_; }
  bool SplashShown() const { return splashShown_; }

  // ---- hooks for the dialogs of other parts and for tests ----
  void SetTipOfTheDay(TipHook hook) { tipHook_ = std::move(hook); }
  void SetMessages(ScreenPrompts* messages);
  void SetNamePrompt(NamePrompt prompt) { namePrompt_ = std::move(prompt); }
  void SetShellPrompts(VShellPrompts* prompts);
  void SetStringSelector(StringSelector* selector) { selector_ = selector; }
  void SetHelpOpener(std::function<bool(const std::string& path)> opener) { openHelp_ = std::move(opener); }

 protected:
  std::string GetProfileText(const char* section, const char* entry) override;
  void WriteProfileText(const char* section, const char* entry, const char* value) override;

 private:
  // Opens the modal progress window (with a Cancel button when withCancel) unless one is open.
  void OpenProgress(bool withCancel);
  // Shows the progress window at 50 of 100 with text (and a Cancel button when withCancel), painted
  // before the caller's work begins: the window system is given a moment to show it first.
  void BeginProgress(const char* text, bool withCancel);
  // Runs work on a worker thread while the progress window keeps painting; the engine is left to
  // it until it ends. Cancel before the work began: it does not run (false). Cancel during it: the
  // window stays and says cancelNotice until the work ends.
  bool RunWithProgress(const std::function<void()>& work, const char* cancelNotice = nullptr);
  void RegisterTemplates();
  void RegisterCommands();
  bool LoadModules();
  void ShowTipOfTheDay(bool atStartup);
  void OpenHelp();
  // The help file beside the program; empty when there is none (the help commands are disabled).
  std::string HelpFile() const;
  void ShowAbout();
  void PrintSetup();
  // Resets the shell to a new, untitled model (after a load that failed half-way).
  void StartEmptyShell();
  void EndTopModel();
  // Closes the documents whose model no longer exists.
  void CloseVanishedDocuments();
  // Where each open document's model sits in the top model's tree, by sub-model positions.
  struct ModelPlace {
    int type;
    std::uint64_t id;
    std::vector<int> path;
    std::string title;  // the model's kind ("ARIMA")
    int tab;
    bool active;
  };
  std::vector<ModelPlace> OpenModelPlaces();
  // A calculation replaces sub-models by new ones with new ids: a document of a replaced model
  // reopens on the model that now sits in its place (same title), on the same tab.
  void FollowReplacedModels(const std::vector<ModelPlace>& places);
  // The title names the model as it is now, and every open view shows it again.
  void RefreshAllViews();
  void RefreshTopDocuments();
  void ExpandTree();
  KDocument* TreeDocument() const;
  MessageAnswer Message(const std::string& text, MessageIcon icon, MessageButtons buttons = MessageButtons::Ok);

  // Command handlers.
  void OnNew();
  void OnNewSeries();
  void OnDeleteSeries();
  bool CanDeleteSeries();
  void OnSeriesName();
  void OnModelName();
  void OnCalculate();
  void OnUpdate();
  void OnImport();

  std::string programFolder_;
  std::unique_ptr<KEngineState> engineState_;
  std::unique_ptr<KEngineScope> engineScope_;
  std::unique_ptr<KShellModel> topModel_;
  std::unique_ptr<NvDataManagerModule> dataManager_;
  int dockState_ = 0;
  std::unique_ptr<CProgressWindow> progress_;

  std::unique_ptr<VQtCommands> commands_;
  std::unique_ptr<KMainFrame> mainFrame_;
  std::unique_ptr<VQtShellWindows> windows_;
  std::unique_ptr<KestrixScreen> screen_;
  std::unique_ptr<VQtShellPrompts> qtShellPrompts_;
  std::unique_ptr<StringSelector> qtSelector_;
  std::unique_ptr<QtPromptProvider> promptProvider_;
  std::unique_ptr<VQtIdleHook> idleHook_;

  ScreenPrompts* messages_ = nullptr;
  StringSelector* selector_ = nullptr;
  NamePrompt namePrompt_;
  TipHook tipHook_;
  std::function<bool(const std::string&)> openHelp_;
  int startExitCode_ = 1;
  bool working_ = false;  // a worker thread has the engine
  bool modulesLoaded_ = false;
  bool splashShown_ = false;
};
