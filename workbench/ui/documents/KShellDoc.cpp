/*
 * Keeps the model-tree document's selection and expansion across a layout read and write, and
 * builds its tree view. Both layout methods run the KDocument part first and return false when it
 * fails. Only then do they go through ReadShellViewLayout or WriteShellViewLayout. The tree view
 * is looked up among the document's views on each call, so each method copes with a document that
 * has no view yet.
 */
#include "workbench/ui/documents/KShellDoc.h"

#include "engine/store/KFolder.h"
#include "libs/kshell/VDocShell.h"
#include "workbench/core/layout/ShellDocLayout.h"

#include <QTreeWidgetItem>

bool KShellDoc::ReadLayout(KFolder* folder) {
  if (!KDocument::ReadLayout(folder)) return false;
  const ShellViewLayout layout = ReadShellViewLayout(*folder);
  // Without a saved node, activeNode_ keeps its previous value; the expansion flag is replaced in
  // every case.
  if (layout.activeNode) activeNode_ = *layout.activeNode;
  expanded_ = layout.expanded;
  if (KShellView* view = View()) {
    // Selecting scrolls to the item and so expands its parents: the saved expansion comes after.
    if (layout.activeNode) view->SelectLowBits(*layout.activeNode);
    if (QTreeWidgetItem* root = view->topLevelItem(0)) root->setExpanded(expanded_);
    if (QTreeWidgetItem* selected = view->currentItem()) selected->setExpanded(expanded_);
  }
  return true;
}

bool KShellDoc::WriteLayout(KFolder* folder) {
  if (!KDocument::WriteLayout(folder)) return false;
  if (KShellView* view = View()) WriteShellViewLayout(*folder, view->ActiveId(), view->SelectedExpanded());
  return true;
}

std::uint64_t KShellDoc::ActiveModelId() const {
  KShellView* view = View();
  return view ? view->ActiveId() : 0;
}

void KShellDoc::ExpandRoot() {
  KShellView* view = View();
  if (QTreeWidgetItem* root = view ? view->topLevelItem(0) : nullptr) root->setExpanded(true);
}

KShellView* KShellDoc::View() const {
  for (VView* view : Views())
    if (auto* tree = dynamic_cast<KShellView*>(view)) return tree;
  return nullptr;
}

KShellView* CreateShellDocView(VIdDocument& document, VDocShell& shell, KShellView::ShowModelViewHook show) {
  auto* view = new KShellView;
  document.AddView(view);
  view->SetModelId(document.GetID());
  view->SetShowModelView(std::move(show));
  // The hooks capture the shell by reference, so the shell must outlive the view.
  view->SetCommandHooks([&shell](int command) { shell.RouteCommand(command); },
                        [&shell](int command) { return shell.UpdateCommand(command).enabled; });
  auto* tree = dynamic_cast<KShellDoc*>(&document);
  // A document that is not a KShellDoc gets its tree built expanded.
  view->OnInitialUpdate(tree ? tree->IsExpanded() : true);
  return view;
}
