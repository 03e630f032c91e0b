/*
 * Drives one shell file through new, open, save and close, asking the user through the prompts
 * given to SetScreen; initialized_, pathName_ and shellName_ are the state these steps share.
 * LoadShell, SaveShell, IsShellModified and CloseAllDocuments do the file work. CloseShell runs
 * before any new or open, so unsaved changes are offered for saving first. Commands are registered
 * in the constructor and routed along CommandChain. The recent file list is read and written
 * through the profile text hooks.
 */
#include "libs/kshell/VDocShell.h"

#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VDocument.h"
#include "libs/kshell/VShellScreen.h"

VDocShell::VDocShell() {
  OnCommand(ID_FILE_NEW, [this] { OnFileNew(); });
  OnCommand(ID_FILE_OPEN, [this] { OnFileOpen(); });
  // Save, Save As and Close are enabled only while a shell is open.
  const Update needsShell = [this](VCmdUI& ui) { ui.enabled = initialized_; };
  OnCommand(
      ID_FILE_SAVE, [this] { OnFileSave(); }, needsShell);
  OnCommand(
      ID_FILE_SAVE_AS, [this] { OnFileSaveAs(); }, needsShell);
  OnCommand(
      ID_FILE_CLOSE, [this] { OnFileClose(); }, needsShell);
  // Each recent file slot gets the id ID_FILE_MRU_FILE1 + i and is enabled only while the list
  // holds that many files; with 2 files, slot 2 is disabled.
  for (int i = 0; i < recentFiles_.Size(); ++i)
    OnCommand(
        ID_FILE_MRU_FILE1 + i, [this, i] { OpenRecentFile(i); },
        [this, i](VCmdUI& ui) { ui.enabled = i < static_cast<int>(recentFiles_.Files().size()); });
}

VDocShell::~VDocShell() = default;

void VDocShell::SetScreen(VShellWindows* windows, VShellPrompts* prompts) {
  windows_ = windows;
  prompts_ = prompts;
}

int VDocShell::AddDocTemplate(std::unique_ptr<VDocTemplate> docTemplate) {
  templates_.push_back(std::move(docTemplate));
  // The index of the added template, its position in templates_.
  return TemplateCount() - 1;
}

VDocTemplate* VDocShell::GetTemplate(int index) const {
  return index >= 0 && index < TemplateCount() ? templates_[index].get() : nullptr;
}

// FirstTemplate and NextTemplate share the cursor nextTemplate_; past the last template
// NextTemplate gives null.
VDocTemplate* VDocShell::FirstTemplate() {
  nextTemplate_ = 0;
  return NextTemplate();
}

VDocTemplate* VDocShell::NextTemplate() {
  return nextTemplate_ < templates_.size() ? templates_[nextTemplate_++].get() : nullptr;
}

void VDocShell::LoadStdProfileSettings(int recentFiles) {
  recentFiles_ = VRecentFileList(recentFiles);
  // Reads through GetProfileText, which here gives an empty text for every entry.
  recentFiles_.ReadList([this](const char* section, const char* entry) { return GetProfileText(section, entry); });
}

void VDocShell::AddToRecentFileList(const std::string& path) {
  recentFiles_.Add(path);
  WriteRecentFiles();
}

void VDocShell::WriteRecentFiles() {
  recentFiles_.WriteList(
      [this](const char* section, const char* entry, const char* value) { WriteProfileText(section, entry, value); });
}

// The profile hooks keep no settings here: reading gives an empty text and writing does nothing.
std::string VDocShell::GetProfileText(const char*, const char*) { return ""; }

void VDocShell::WriteProfileText(const char*, const char*, const char*) {}

bool VDocShell::OnFileNew() { return InitShell(); }

bool VDocShell::OnFileOpen() {
  if (!prompts_) return false;
  const auto path = prompts_->AskOpenPath(Filter(), Extension());
  // A cancelled prompt gives no path, and the open fails.
  return path && OpenDocumentFile(path->c_str());
}

bool VDocShell::OnFileSave() {
  if (!initialized_) return false;
  // A shell without a path goes to DoSave with null, which asks for a name.
  return DoSave(pathName_.empty() ? nullptr : pathName_.c_str());
}

bool VDocShell::OnFileSaveAs() { return initialized_ && DoSave(nullptr); }

bool VDocShell::OnFileClose() { return CloseShell(); }

bool VDocShell::OpenRecentFile(int index) {
  if (index < 0 || index >= static_cast<int>(recentFiles_.Files().size())) return false;
  const std::string path = recentFiles_.Files()[index];
  if (OpenDocumentFile(path.c_str())) return true;
  // A recent file that fails to open is dropped from the list, and the list is written again.
  recentFiles_.Remove(index);
  WriteRecentFiles();
  return false;
}

bool VDocShell::OpenDocumentFile(const char* path) {
  // When the user cancels saving the current shell, CloseShell fails and nothing is opened.
  if (!path || !*path || !CloseShell()) return false;
  // A file that fails to load never becomes the shell's file, so no later Save writes into it.
  if (!LoadShell(path)) return false;
  pathName_ = path;
  return true;
}

bool VDocShell::SaveModified() {
  if (!initialized_ || !IsShellModified()) return true;
  // Without prompts, the changes are discarded as if the user answered No.
  const VSaveAnswer answer = prompts_ ? prompts_->AskSaveChanges(shellName_) : VSaveAnswer::No;
  if (answer == VSaveAnswer::Cancel) return false;
  if (answer == VSaveAnswer::No) return true;
  return DoSave(pathName_.empty() ? nullptr : pathName_.c_str());
}

bool VDocShell::InitShell() {
  // A cancel while closing the open shell keeps it and creates nothing.
  if (initialized_ && !CloseShell()) return false;
  initialized_ = true;
  pathName_.clear();
  std::string name;
  DefaultShellName(name);
  SetShellName(name.c_str());
  return true;
}

bool VDocShell::CloseShell() {
  if (!initialized_) return true;
  if (!SaveModified()) return false;
  CloseAllDocuments();
  initialized_ = false;
  pathName_.clear();
  return true;
}

void VDocShell::SetShellName(const char* name) { shellName_ = name ? name : ""; }

void VDocShell::DefaultShellName(std::string& name) {
  // Falls back to "Untitled" when there is no template or the first one gives an empty name.
  name = templates_.empty() ? "" : templates_.front()->GetDocString(VDocTemplate::fileNewName);
  if (name.empty()) name = "Untitled";
}

VIdDocument* VDocShell::ActiveDocument() const { return windows_ ? windows_->ActiveDocument() : nullptr; }

bool VDocShell::AskFileName(std::string& path) {
  if (!prompts_) return false;
  const auto chosen = prompts_->AskSavePath(shellName_, Filter(), Extension());
  if (!chosen || chosen->empty()) return false;
  path = *chosen;
  return true;
}

bool VDocShell::DoSave(const char* path) {
  std::string target = path ? path : "";
  // The shell takes the path only after SaveShell succeeds, so a failed Save As keeps the old
  // name.
  if (target.empty() && !AskFileName(target)) return false;
  if (!SaveShell(target.c_str())) return false;
  pathName_ = target;
  return true;
}

// Runs from the active view out to the main frame, then the shell itself; entries may be null, and
// the callers skip them.
std::vector<VCmdTarget*> VDocShell::CommandChain() const {
  std::vector<VCmdTarget*> chain;
  if (windows_) {
    chain.push_back(windows_->ActiveView());
    chain.push_back(windows_->ActiveDocument());
    chain.push_back(windows_->ActiveFrame());
    chain.push_back(windows_->MainFrame());
  }
  chain.push_back(const_cast<VDocShell*>(this));
  return chain;
}

bool VDocShell::RouteCommand(int id) {
  for (VCmdTarget* target : CommandChain())
    if (target && target->OnCmdMsg(id)) return true;
  return false;
}

VCmdUI VDocShell::UpdateCommand(int id) {
  VCmdUI ui;
  for (VCmdTarget* target : CommandChain())
    if (target && target->OnUpdateCmdUI(id, ui)) return ui;
  // When no target handles the id, the entry is disabled and unchecked.
  return VCmdUI{false, false};
}

std::string VDocShell::Filter() const {
  if (templates_.empty()) return "";
  const std::string name = templates_.front()->GetDocString(VDocTemplate::filterName);
  return name.empty() ? "" : name;
}

std::string VDocShell::Extension() const {
  return templates_.empty() ? "" : templates_.front()->GetDocString(VDocTemplate::filterExt);
}
