// The document shell: one "shell" (the application's open file) shown through documents of several
// templates. The shell carries the new, open, save and close flows with the save prompt and the
// recent-file list, and routes commands view -> document -> frame -> application. The application
// derives from it and supplies the hooks (InitShell ... SaveShell); the window layer and the
// prompts are interfaces, so the shell runs without a toolkit in tests.
#pragma once

#include "common/FrameworkCommands.h"
#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VCmdTarget.h"
#include "libs/kshell/VRecentFileList.h"

#include <memory>
#include <string>
#include <vector>

class VDocTemplate;
class VDocument;
class VIdDocument;
class VShellPrompts;
class VShellWindows;

class KSHELL_API VDocShell : public VCmdTarget {
 public:
  VDocShell();
  ~VDocShell() override;
  VDocShell(const VDocShell&) = delete;
  VDocShell& operator=(const VDocShell&) = delete;

  // The window layer and the prompts (not owned; either may be null: no frames, no questions).
  void SetScreen(VShellWindows* windows, VShellPrompts* prompts);
  VShellWindows* Windows() const { return windows_; }

  // ---- templates, in registration order: the index is the document type ----
  int AddDocTemplate(std::unique_ptr<VDocTemplate> docTemplate);
  int TemplateCount() const { return static_cast<int>(templates_.size()); }
  VDocTemplate* GetTemplate(int index) const;
  // Walk the templates in order; null at the end.
  VDocTemplate* FirstTemplate();
  VDocTemplate* NextTemplate();

  // ---- profile ----
  // Reads the recent-file list of that many entries from the profile.
  void LoadStdProfileSettings(int recentFiles = 4);
  void AddToRecentFileList(const std::string& path);
  const VRecentFileList& RecentFiles() const { return recentFiles_; }

  // ---- the flows of the file commands; each returns whether it went through ----
  // Closes the current shell (asking to save) and starts a new one.
  bool OnFileNew();
  // Asks for a model file and opens it.
  bool OnFileOpen();
  bool OnFileSave();
  bool OnFileSaveAs();
  // Closes the shell (asking to save); the program keeps running without one.
  bool OnFileClose();
  // Opens the recent file of that index; a file that does not open leaves the list.
  bool OpenRecentFile(int index);
  // Closes the current shell, then LoadShell(path); the shell then belongs to path. False when
  // the user cancels the close or the load fails (and then the shell has no path).
  virtual bool OpenDocumentFile(const char* path);
  // Asks to save a modified shell: true to go on (saved or not wanted), false on Cancel or when
  // saving failed.
  bool SaveModified();

  // ---- the shell and its hooks ----
  // Closes an initialised shell first (false when that is refused), then starts an untitled one.
  virtual bool InitShell();
  // Asks to save, closes every document and ends the shell; false when the user cancels. True
  // when no shell is open.
  virtual bool CloseShell();
  bool IsShellInitialized() const { return initialized_; }
  virtual void SetShellName(const char* name);
  const std::string& GetShellName() const { return shellName_; }
  // The name of a new shell: the first template's file-new name, else "Untitled".
  virtual void DefaultShellName(std::string& name);
  // The file the shell belongs to; empty for a new shell.
  const std::string& GetPathName() const { return pathName_; }
  virtual bool IsShellModified() { return false; }
  virtual bool LoadShell(const char* path) { return false; }
  virtual bool SaveShell(const char* path) { return false; }

  // The document of the active frame, null when none.
  VIdDocument* ActiveDocument() const;
  // Asks every open document to refresh its views.
  virtual void UpdateAllDocuments() {}
  // Idle work, called with count 0, 1, ... while it returns true once the event queue is empty.
  virtual bool OnIdle(long count) { return count < 1; }

  // ---- commands ----
  // Hands the command along the active view, the active document, the active frame and the
  // shell; false when no target handled it.
  bool RouteCommand(int id);
  // The state of the command's entry from the first target along the same chain that knows it;
  // disabled when none does.
  VCmdUI UpdateCommand(int id);

 protected:
  // Asks for the file to save into (proposing the shell's name); false on cancel.
  virtual bool AskFileName(std::string& path);
  // Saves into path, or into a file the user names when path is null; the shell then belongs to
  // that file. False on cancel or failure.
  virtual bool DoSave(const char* path);
  // Removes every document (the derived shell keeps them).
  virtual void CloseAllDocuments() {}
  // The program's profile, where the recent-file list lives; without an override it lives in
  // memory only.
  virtual std::string GetProfileText(const char* section, const char* entry);
  virtual void WriteProfileText(const char* section, const char* entry, const char* value);

 private:
  std::vector<VCmdTarget*> CommandChain() const;
  void WriteRecentFiles();
  std::string Filter() const;
  std::string Extension() const;

  VShellWindows* windows_ = nullptr;
  VShellPrompts* prompts_ = nullptr;
  std::vector<std::unique_ptr<VDocTemplate>> templates_;
  std::size_t nextTemplate_ = 0;
  VRecentFileList recentFiles_;
  bool initialized_ = false;
  std::string shellName_;
  std::string pathName_;
};
