// The model-tree document (type 0): its view is the KShellView of the top model. Its layout keeps, after
// the views' placements, the selected item's model (low 32 bits) and whether it was expanded.
#pragma once

#include "workbench/shell/KDocument.h"
#include "workbench/ui/tree/KShellView.h"

#include <cstdint>

class VDocShell;

class KShellDoc : public KDocument {
 public:
  bool IsExpanded() const { return expanded_; }

  // The KDocument part, then "ActiveNode" and "IsExpanded": the root is expanded or collapsed after
  // the flag and the active node's item selected. False (nothing restored) without the placements.
  bool ReadLayout(KFolder* folder) override;
  bool WriteLayout(KFolder* folder) override;
  // The model of the tree's selected item.
  std::uint64_t ActiveModelId() const override;
  // Expands the tree's root item (after series were added).
  void ExpandRoot() override;

  // The document's tree view, null before it has one.
  KShellView* View() const;

 private:
  std::uint64_t activeNode_ = uDefaultDocID;
  bool expanded_ = true;
};

// The view of a tree document (the tree template's frame client): the tree of the document's model,
// shown with its root expanded after the document's flag; its context menu runs the shell's commands
// and its double click show(id, 1).
KShellView* CreateShellDocView(VIdDocument& document, VDocShell& shell, KShellView::ShowModelViewHook show);
