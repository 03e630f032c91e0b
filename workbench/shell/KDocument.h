// The workbench's document base: every document of the six templates is a KDocument or derives
// from it. Its layout (the placement of each view's frame) goes into the model file's layout record.
#pragma once

#include "libs/kshell/VDocument.h"

#include <cstdint>

class KFolder;

class KDocument : public VIdDocument {
 public:
  KDocument();
  ~KDocument() override;

  // Set by a view when the document must be refreshed at the next idle time.
  bool IsDirty() const { return dirty_; }
  void SetDirty(bool dirty = true) { dirty_ = dirty; }

  // Writes the document's layout into folder: "Views" with one folder per view ("1", "2", ...)
  // holding the placement of the view's frame, then "ViewsCount". True.
  virtual bool WriteLayout(KFolder* folder);
  // Applies a layout that WriteLayout wrote; false when "ViewsCount" or "Views" is missing.
  virtual bool ReadLayout(KFolder* folder);

  // The model id a command acts on while this document is active: its own id (the model tree
  // answers the model of its selected item).
  virtual std::uint64_t ActiveModelId() const { return GetID(); }
  // Shows view tab number tab when the document's frame holds tabs; others ignore it.
  virtual void ActivateTab(int tab) {}
  // The tab shown when the document's frame holds tabs; -1 for others.
  virtual int ActiveTab() const { return -1; }
  // The model tree expands its root item (after series were added); others ignore it.
  virtual void ExpandRoot() {}

 private:
  bool dirty_ = false;
};
