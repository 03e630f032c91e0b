// The application's commands with their enable rules.
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KMInputModel.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolder.h"
#include "libs/kshell/VQtShellWindows.h"
#include "workbench/app/KestrixApp.h"
#include "workbench/app/KestrixScreen.h"
#include "workbench/app/KestrixStrings.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/SymbolImport.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QUrl>

namespace {

// Pushes a wait cursor on construction and pops it on destruction, so every exit from the scope
// that holds it restores the cursor. That includes early returns and exceptions. Each instance
// pushes exactly one override and pops exactly one.
struct WaitCursor {
  WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

// The user series behind a series of the top model: the series it mirrors, else itself.
KChannel* SourceSeries(KChannel* series) {
  // A null series gives null, and a series without a reference gives itself. OnNewSeries uses this
  // to step from the top model's series returned by AddSeries to the user series whose forecasts
  // model gets a document.
  KChannel* source = series ? series->GetReference() : nullptr;
  return source ? source : series;
}

// Position of the input model with that id in the top model's input container; -1 when none.
int InputModelPosition(KShellModel& top, std::uint64_t id) {
  // The input container is sub-model 0 of the top model. An id of 0, as ActiveId gives with no
  // active document, never matches and returns -1.
  KBaseModel* inputs = top.GetModel(0);
  if (!inputs || !id) return -1;
  for (int i = 0; i < inputs->NumModels(); ++i)
    if (KBaseModel* model = inputs->GetModel(i); model && model->GetId() == id) return i;
  return -1;
}

// The sub-model positions from root down to the first model with that id (depth first); false when
// there is none.
bool FindPath(const KBaseModel& root, std::uint64_t id, std::vector<int>& path) {
  // On success, path holds the positions from root down to the match. A match at the root itself
  // adds nothing. On failure, every pushed index has been popped again, so path is back as it was
  // passed in. Example: the ARIMA at top.GetModel(2)->GetModel(0) yields {2, 0}.
  if (root.GetId() == id) return true;
  for (int i = 0; i < root.NumModels(); ++i) {
    const KBaseModel* child = root.GetModel(i);
    // A null child gets no index, so path positions always name real sub-models at the time of the
    // search.
    if (!child) continue;
    path.push_back(i);
    if (FindPath(*child, id, path)) return true;
    path.pop_back();
  }
  return false;
}

// Walks the positions from root and gives null as soon as a position is past NumModels or names a
// null child. An empty path gives root itself. FollowReplacedModels uses it to find what now
// stands where a replaced model stood.
KBaseModel* ModelAt(KBaseModel& root, const std::vector<int>& path) {
  KBaseModel* model = &root;
  for (int i : path)
    if (!(model = i < model->NumModels() ? model->GetModel(i) : nullptr)) return nullptr;
  return model;
}

}  // namespace

// Each OnCommand pairs a command id with an action and an update handler. The handler sets
// ui.enabled, and optionally ui.checked, whenever the command states are refreshed. The shared
// handlers are: always, which leaves ui as given; initialized, which needs a shell and a top
// model; activeId, which needs an active document; and statModel, which needs the active model to
// be a KStatModel.
void KestrixApp::RegisterCommands() {
  const auto always = [](VCmdUI&) {};
  const auto initialized = [this](VCmdUI& ui) { ui.enabled = IsShellInitialized() && topModel_; };
  const auto activeId = [this](VCmdUI& ui) { ui.enabled = IsShellInitialized() && ActiveId() != 0; };
  const auto statModel = [this](VCmdUI& ui) {
    ui.enabled = IsShellInitialized() && dynamic_cast<KStatModel*>(FindModel(ActiveId())) != nullptr;
  };

  OnCommand(
      ID_FILE_NEW, [this] { OnNew(); }, always);
  OnCommand(
      ID_FILE_PRINT_SETUP, [this] { PrintSetup(); }, always);
  // All four help ids share one action. Their enable rule looks for the help file on every update,
  // so a file placed beside the program later enables them without a restart.
  for (int id : {ID_HELP_INDEX, ID_HELP_FINDER, ID_HELP_USING, ID_HELP})
    OnCommand(
        id, [this] { OpenHelp(); }, [this](VCmdUI& ui) { ui.enabled = !HelpFile().empty(); });
  OnCommand(
      ID_MODEL_NEW_SERIES, [this] { OnNewSeries(); }, initialized);
  OnCommand(
      ID_MODEL_DELETE_SERIES, [this] { OnDeleteSeries(); }, [this](VCmdUI& ui) { ui.enabled = CanDeleteSeries(); });
  OnCommand(
      ID_SERIES_NAME, [this] { OnSeriesName(); }, activeId);
  OnCommand(
      ID_MODEL_NAME, [this] { OnModelName(); }, initialized);
  // Toggles the tree: opens it when there is no tree document and closes it when there is one. The
  // check mark mirrors whether it is open.
  OnCommand(
      ID_VIEW_MODEL_TREE, [this] { ShowModelTree(!TreeDocument()); },
      [this](VCmdUI& ui) {
        ui.enabled = IsShellInitialized() && topModel_;
        ui.checked = TreeDocument() != nullptr;
      });
  // Each view command maps to a tab of the active model's document: summary 0, chart 1, table 2,
  // description 3. The init-capture tab = tab copies the number for each lambda.
  const int viewTabs[][2] = {{ID_VIEW_SUMMARY, 0}, {ID_VIEW_CHART, 1}, {ID_VIEW_TABLE, 2}, {ID_VIEW_DESCRIPTION, 3}};
  for (const auto& [id, tab] : viewTabs)
    OnCommand(
        id, [this, tab = tab] { ShowModelView(ActiveId(), tab); }, statModel);
  // Main model shows tab 0 of the top model. Tune shows tab 2 of the top model, but it is enabled
  // by any active id.
  OnCommand(
      ID_VIEW_MAIN_MODEL, [this] { ShowModelView(TopId(), 0); }, initialized);
  OnCommand(
      ID_MODEL_TUNE, [this] { ShowModelView(TopId(), 2); }, activeId);
  OnCommand(
      ID_MODEL_CALCULATE, [this] { OnCalculate(); }, initialized);
  OnCommand(
      ID_MODEL_UPDATE, [this] { OnUpdate(); },
      [this](VCmdUI& ui) { ui.enabled = IsShellInitialized() && topModel_ && topModel_->IsFitted(); });
  // CSV import is always disabled and its action does nothing.
  OnCommand(
      ID_FILE_IMPORT_CSV, [] {}, [](VCmdUI& ui) { ui.enabled = false; });
  OnCommand(
      ID_FILE_IMPORT, [this] { OnImport(); }, initialized);
  OnCommand(
      ID_APP_ABOUT, [this] { ShowAbout(); }, always);
  OnCommand(
      ID_TIP_OF_THE_DAY, [this] { ShowTipOfTheDay(false); }, always);
}

// A failed or declined OnFileNew changes nothing. Otherwise the fresh model is marked unmodified,
// so closing it at once asks nothing, and the tree is opened.
void KestrixApp::OnNew() {
  if (!OnFileNew()) return;
  topModel_->SetModified(false);
  ShowModelTree(true);
}

void KestrixApp::RefreshTopDocuments() {
  // Refreshes document type 0 (the tree) and type 1 (the model document) of the top model.
  UpdateDocument(0, TopId());
  UpdateDocument(1, TopId());
}

void KestrixApp::ExpandTree() {
  if (KDocument* tree = TreeDocument()) tree->ExpandRoot();
}

void KestrixApp::CloseVanishedDocuments() {
  // Removes every document whose model FindModel no longer knows, except the top model's own
  // documents.
  for (VIdDocument* document : Documents())
    if (document->GetID() != TopId() && !FindModel(document->GetID()))
      RemoveDocument(document->GetType(), document->GetID());
}

// Snapshot taken before a calculation. Each entry records the document type, model id, path from
// the top model, title, active tab (-1 when the document is not a KDocument) and whether it was
// the active document. A document whose model is not under topModel_ is left out, since there is
// no place to follow.
std::vector<KestrixApp::ModelPlace> KestrixApp::OpenModelPlaces() {
  std::vector<ModelPlace> places;
  VIdDocument* active = ActiveDocument();
  for (VIdDocument* document : Documents()) {
    const KBaseModel* model = FindModel(document->GetID());
    // No places are recorded without a top model, because FindPath needs it.
    if (!model || !topModel_) continue;
    ModelPlace place{document->GetType(), document->GetID(), {}, model->Title() ? model->Title() : "", -1,
                     document == active};
    if (auto* kdoc = dynamic_cast<KDocument*>(document)) place.tab = kdoc->ActiveTab();
    if (FindPath(*topModel_, place.id, place.path)) places.push_back(std::move(place));
  }
  return places;
}

// For each recorded place whose model has left the tree, the model now at the same path takes over
// the window, when its title matches. Example: an ARIMA chart at path {2, 0} on tab 1 whose id
// changed reopens for the new ARIMA on tab 1. If it was active, it is activated once after the
// loop, so several reopenings do not fight over focus.
void KestrixApp::FollowReplacedModels(const std::vector<ModelPlace>& places) {
  VIdDocument* toActivate = nullptr;
  for (const ModelPlace& place : places) {
    // Replaced: no longer in the tree. The open file may still hold its record until the next save.
    std::vector<int> path;
    auto* old = dynamic_cast<KDocument*>(FindDocument(place.type, place.id));
    // Skips places whose window is already gone, and models still found in the tree, which were
    // not replaced.
    if (!old || FindPath(*topModel_, place.id, path)) continue;
    const KBaseModel* now = ModelAt(*topModel_, place.path);
    // The title check keeps a window from jumping to a different kind of model at that path. An
    // existing document for the new id blocks a second window for the same model.
    if (!now || place.title != (now->Title() ? now->Title() : "") || FindDocument(place.type, now->GetId())) continue;
    // The new document takes the old one's window as it was: placement, maximised or not, grid
    // settings.
    KFolder layout;
    // The layout has to be written before RemoveDocument destroys the old window.
    old->WriteLayout(&layout);
    RemoveDocument(place.type, place.id);
    auto* reopened = dynamic_cast<KDocument*>(AddDocument(place.type, now->GetId()));
    if (!reopened) continue;
    reopened->ReadLayout(&layout);
    if (place.tab >= 0) reopened->ActivateTab(place.tab);
    if (place.active) toActivate = reopened;
  }
  if (toActivate) ShowDocument(toActivate->GetType(), toActivate->GetID());
}

void KestrixApp::RefreshAllViews() {
  if (!topModel_) return;
  // Renames the shell from the top model before refreshing the documents, so the title and the
  // views show the same name.
  SetShellName(topModel_->GetName());
  UpdateAllDocuments();
}

void KestrixApp::OnNewSeries() {
  if (!topModel_) return;
  KChannel* series = SourceSeries(topModel_->AddSeries());
  // Opens a model document (type 1) for the new series' forecasts model, which the tests show
  // becomes the active one. No document opens when there is no forecasts model.
  if (KBaseModel* model = series ? series->GetForecastsModel() : nullptr) AddDocument(1, model->GetId());
  RefreshTopDocuments();
  ExpandTree();
}

bool KestrixApp::CanDeleteSeries() {
  // Only an input model of the top model has a series to delete, and one series always stays.
  return IsShellInitialized() && topModel_ && topModel_->NumInputs() >= 2 &&
         InputModelPosition(*topModel_, ActiveId()) >= 0;
}

void KestrixApp::OnDeleteSeries() {
  // The rule is checked again because the command can also be run while it shows disabled.
  if (!CanDeleteSeries()) return;
  const std::uint64_t id = ActiveId();
  KBaseModel* model = FindModel(id);
  KChannel* series = model ? model->GetInput(0) : nullptr;
  if (!series) return;
  const std::string name = series->GetName() ? series->GetName() : "";
  // Example: a series named Series 2 gives: Delete the series "Series 2"?
  const std::string question = std::string(kDeleteSeriesQuestion) + "\"" + name + "\"?";
  if (Message(question, MessageIcon::Question, MessageButtons::YesNo) != MessageAnswer::Yes) return;
  // The position is looked up again after the dialog and must still be valid, and RemoveInput must
  // succeed, before any window closes.
  const int position = InputModelPosition(*topModel_, id);
  if (position < 0 || !topModel_->RemoveInput(position)) return;
  // Closes the removed input model's documents before the top documents refresh.
  CloseVanishedDocuments();
  RefreshTopDocuments();
}

void KestrixApp::OnSeriesName() {
  if (!topModel_) return;
  KBaseModel* model = FindModel(ActiveId());
  KChannel* series = model ? model->GetInput(0) : nullptr;
  if (!series) return;
  std::string name = series->GetName() ? series->GetName() : "";
  const std::string old = name;
  // Cancel, an unchanged name, or an empty name ends the command with nothing changed.
  if (!namePrompt_(kSeriesNameCaption, kSeriesNamePrompt, name) || name == old || name.empty()) return;
  // A name that another input series has already is refused without a word, as is an empty one (it
  // would come back from the file as no name at all).
  for (int i = 0; i < topModel_->NumInputs(); ++i)
    if (KChannel* input = topModel_->GetInput(i); input && input->GetName() && name == input->GetName()) return;
  // A refused SetName leaves the views as they are.
  if (!series->SetName(name.c_str())) return;
  // The tree, the top model's pages and the series' own views all name it.
  RefreshAllViews();
}

void KestrixApp::OnModelName() {
  if (!topModel_) return;
  std::string name = topModel_->GetName() ? topModel_->GetName() : "";
  // Unlike a series name, any confirmed name is set, without a check for duplicates or emptiness.
  if (!namePrompt_(kModelNameCaption, kModelNamePrompt, name)) return;
  topModel_->SetName(name.c_str());
  RefreshAllViews();
}

void KestrixApp::OnCalculate() {
  if (!topModel_) return;
  // With no input series, only a message is shown. The model and its modified state stay
  // untouched.
  if (topModel_->NumInputs() == 0) {
    Message(kNothingToCalculate, MessageIcon::Information);
    return;
  }
  WaitCursor wait;
  BeginProgress(kSearchingBestModel, true);
  // Places are taken before the calculation, because calculating builds the parts anew with new
  // ids.
  const std::vector<ModelPlace> places = OpenModelPlaces();
  KShellModel& top = *topModel_;
  // RunWithProgress is false only when the work was cancelled before it began. Fitted is cleared
  // first, so IsFitted afterwards reflects only this run.
  const bool ran = RunWithProgress(
      [&top] {
        top.SetFitted(false);
        top.Calculate();
      },
      kCalculationGoesOn);
  if (!ran) {  // cancelled before it began: the model stays as it was
    ShowProgress(false);
    return;
  }
  // On a failed fit the progress window is closed before the stop message. The remaining steps
  // still run, so the views match the unfitted model.
  if (!topModel_->IsFitted()) {
    ShowProgress(false);
    Message(kCannotFindBestModel, MessageIcon::Stop);
  }
  // Following replaced models must come before closing vanished documents. The old windows are
  // vanished documents too, and their layout and tab are needed first.
  FollowReplacedModels(places);
  CloseVanishedDocuments();
  RefreshAllViews();
  ShowProgress(false);
}

void KestrixApp::OnUpdate() {
  if (!topModel_) return;
  WaitCursor wait;
  BeginProgress(kUpdatingForecasts, true);
  bool updated = false;
  // Any exception from Update or from the refresh counts as a failure. It gets the same message as
  // a calculation that found no model.
  try {
    updated = topModel_->Update();
    UpdateAllDocuments();
  } catch (...) {
    updated = false;
  }
  ShowProgress(false);
  if (!updated) Message(kCannotFindBestModel, MessageIcon::Stop);
}

void KestrixApp::OnImport() {
  if (!topModel_ || !selector_) return;
  ImportScreen screen{*messages_, *screen_, *selector_};
  // A failed or declined import leaves the documents as they are.
  if (!ImportFromDataServers(*dataManager_, *topModel_, screen)) return;
  RefreshTopDocuments();
  ExpandTree();
}

void KestrixApp::ShowTipOfTheDay(bool atStartup) {
  // Without a hook the command does nothing. atStartup is true only for the call made when the
  // application starts.
  if (tipHook_) tipHook_(mainFrame_.get(), atStartup);
}

std::string KestrixApp::HelpFile() const {
  // Tries the names in this order and returns the first that is a regular file in the program
  // folder. An empty string means no help, which disables the help commands.
  for (const char* name : {"Kestrix.html", "Kestrix.chm", "Kestrix.pdf"}) {
    const std::string path = programFolder_ + name;
    if (QFileInfo(QString::fromStdString(path)).isFile()) return path;
  }
  return {};
}

void KestrixApp::OpenHelp() {
  const std::string path = HelpFile();
  if (path.empty()) return;
  // An injected opener takes precedence. Otherwise the desktop opens the file through a file URL.
  if (openHelp_)
    openHelp_(path);
  else
    QDesktopServices::openUrl(QUrl::fromLocalFile(QString::fromStdString(path)));
}

void KestrixApp::ShowAbout() {
  QMessageBox::about(
      mainFrame_.get(), "About Kestrix",
      "Kestrix\nStatistical forecasting workbench\n\nVersion 1.0\nLicensed under the GPL, version 3 or later.");
}

void KestrixApp::PrintSetup() {
  // The printer is local, and the dialog's result is discarded.
  QPrinter printer;
  QPrintDialog dialog(&printer, mainFrame_.get());
  dialog.exec();
}
