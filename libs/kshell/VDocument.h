// Documents of the shell, with no toolkit in them: a document has a title, a modified flag, its
// commands and the views that show it. VIdDocument adds the document's type (its template's index)
// and its 64-bit id, by which the shell addresses it.
#pragma once

#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VCmdTarget.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class VDocument;

// A view of a document; the window layer makes views and attaches them to their document.
class KSHELL_API VView : public VCmdTarget {
 public:
  ~VView() override;
  // Called when the document asks its views to show its state again.
  virtual void OnUpdate() {}
  VDocument* GetDocument() const { return document_; }

 private:
  friend class VDocument;
  VDocument* document_ = nullptr;
};

class KSHELL_API VDocument : public VCmdTarget {
 public:
  VDocument();
  ~VDocument() override;
  VDocument(const VDocument&) = delete;
  VDocument& operator=(const VDocument&) = delete;

  const std::string& GetTitle() const { return title_; }
  // Overrides call this base, which tells the title observer.
  virtual void SetTitle(const std::string& title);
  // Called with each new title (the window layer shows it on the frame); one observer at a time.
  void SetTitleObserver(std::function<void(const std::string&)> observer) { titleObserver_ = std::move(observer); }
  bool IsModified() const { return modified_; }
  void SetModifiedFlag(bool modified = true) { modified_ = modified; }

  // Attaches view (not owned) to this document; a view belongs to one document at a time.
  void AddView(VView* view);
  void RemoveView(VView* view);
  // The views in the order they were attached.
  const std::vector<VView*>& Views() const { return views_; }
  // Calls OnUpdate of every view but sender.
  void UpdateAllViews(VView* sender = nullptr);

 private:
  std::string title_;
  std::function<void(const std::string&)> titleObserver_;
  bool modified_ = false;
  std::vector<VView*> views_;
};

class KSHELL_API VIdDocument : public VDocument {
 public:
  // The id a document has before the shell gives it one.
  static const std::uint64_t uDefaultDocID;

  std::uint64_t GetID() const { return id_; }
  virtual void SetID(std::uint64_t id) { id_ = id; }
  // The index of the document's template; -1 until the shell adds the document.
  int GetType() const { return type_; }

 private:
  friend class VIdDocShell;
  std::uint64_t id_ = uDefaultDocID;
  int type_ = -1;
};
