// Fakes for the shell's tests: documents that count their refreshes, a window layer that records
// its frames, scripted prompts, and a shell whose hooks record their calls.
#pragma once

#include "libs/kshell/VDocTemplate.h"
#include "libs/kshell/VDocument.h"
#include "libs/kshell/VIdDocShell.h"
#include "libs/kshell/VShellScreen.h"

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct FakeView : VView {
  int updates = 0;
  void OnUpdate() override { ++updates; }
};

struct FakeDocument : VIdDocument {
  // Each fake document owns one view and registers it here, so every document starts with exactly
  // one view; the destructor unregisters it before the member is destroyed.
  FakeDocument() { AddView(&view); }
  ~FakeDocument() override { RemoveView(&view); }
  FakeView view;
};

struct FakeWindows : VShellWindows {
  bool OpenFrame(VIdDocument& document) override {
    // With failOpen set nothing is recorded, as the contract asks of a failed open.
    if (failOpen) return false;
    frames.push_back(&document);
    active = &document;
    return true;
  }
  void CloseFrame(VIdDocument& document) override {
    std::erase(frames, &document);
    // closed records type and ID by value, so tests can check them after the document is gone.
    closed.push_back({document.GetType(), document.GetID()});
    // Closing the active frame makes the most recently opened remaining frame active, or none when
    // no frame is left.
    if (active == &document) active = frames.empty() ? nullptr : frames.back();
  }
  void ActivateFrame(VIdDocument& document) override { active = &document; }
  VIdDocument* ActiveDocument() override { return active; }
  // The active view is the active document's first view, which for FakeDocument is its FakeView.
  VCmdTarget* ActiveView() override { return active && !active->Views().empty() ? active->Views().front() : nullptr; }
  VCmdTarget* ActiveFrame() override { return nullptr; }

  std::vector<VIdDocument*> frames;
  std::vector<std::pair<int, std::uint64_t>> closed;
  VIdDocument* active = nullptr;
  bool failOpen = false;
};

struct FakePrompts : VShellPrompts {
  VSaveAnswer AskSaveChanges(const std::string& name) override {
    asked.push_back(name);
    // Scripted answers are used in order, and each asked name is logged; once the script runs out,
    // every question is answered Cancel.
    VSaveAnswer answer = saveAnswers.empty() ? VSaveAnswer::Cancel : saveAnswers.front();
    if (!saveAnswers.empty()) saveAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> AskOpenPath(const std::string&, const std::string&) override { return Next(); }
  std::optional<std::string> AskSavePath(const std::string&, const std::string&, const std::string&) override {
    return Next();
  }
  // Open and save questions share one path queue; an empty queue acts like the user cancelling.
  std::optional<std::string> Next() {
    if (paths.empty()) return std::nullopt;
    std::string path = paths.front();
    paths.pop_front();
    return path;
  }

  std::deque<VSaveAnswer> saveAnswers;
  std::deque<std::string> paths;
  std::vector<std::string> asked;
};

// A shell of six fake templates whose model "file" is a map of path to content.
struct FakeShell : VIdDocShell {
  FakeShell() {
    // Template 0 carries the full newline-separated description; types 1 to kMaxDocumentType get
    // templates whose description holds only "Series" in its third field.
    AddDocTemplate(std::make_unique<VDocTemplate>("Fake\nFake Model\nModel\nFake models (*.fkm)\n.fkm\nFake.Model",
                                                  [] { return std::make_unique<FakeDocument>(); }));
    for (int type = 1; type <= kMaxDocumentType; ++type)
      AddDocTemplate(std::make_unique<VDocTemplate>("\n\nSeries", [] { return std::make_unique<FakeDocument>(); }));
    // windows and prompts are members, so they are constructed before this body runs and can be
    // handed over here.
    SetScreen(&windows, &prompts);
  }
  bool IsShellModified() override { return modified; }
  bool LoadShell(const char* path) override {
    // Loading fails when InitShell fails or the path is not in files; a successful load copies its
    // content and puts the path first in the recent list.
    if (!InitShell() || !files.count(path)) return false;
    content = files[path];
    AddToRecentFileList(path);
    return true;
  }
  bool SaveShell(const char* path) override {
    // Every save attempt is logged, even one failing through failSave, which leaves files and
    // modified as they were.
    saves.push_back(path);
    if (failSave) return false;
    files[path] = content;
    modified = false;
    AddToRecentFileList(path);
    return true;
  }
  std::string GetProfileText(const char* section, const char* entry) override {
    // Keys join section and entry with a backslash; a missing key reads as "" because operator[]
    // inserts an empty value.
    return profile[std::string(section) + "\\" + entry];
  }
  void WriteProfileText(const char* section, const char* entry, const char* value) override {
    // A null value erases the key, as the Writer contract asks.
    if (value)
      profile[std::string(section) + "\\" + entry] = value;
    else
      profile.erase(std::string(section) + "\\" + entry);
  }

  FakeWindows windows;
  FakePrompts prompts;
  bool modified = false;
  bool failSave = false;
  std::string content;
  std::map<std::string, std::string> files;
  std::vector<std::string> saves;
  std::map<std::string, std::string> profile;
};
