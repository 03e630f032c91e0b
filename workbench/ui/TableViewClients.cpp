/*
 * Builds the table and history grid views through one template. MakeView wraps the view in
 * KDocumentTableView over a KDocument and runs its initial update. MakeClient does the same for a
 * frame client and attaches the view to the document, returning null when the document is no
 * KDocument. RegisterTableTabViews gives the same maker to the model frame's table and history
 * tabs.
 */
#include "workbench/ui/TableViewClients.h"

#include "workbench/ui/KDocumentTableView.h"
#include "workbench/ui/KHistoryView.h"
#include "workbench/ui/KTableView.h"
#include "workbench/ui/documents/ModelTabViews.h"

namespace {

template <class View>
KDocumentTableView<View>* MakeView(KDocument& document, QWidget* parent) {
  auto* view = new KDocumentTableView<View>(document, parent);
  view->OnInitialUpdate();
  return view;
}

template <class View>
QWidget* MakeClient(VIdDocument& document) {
  auto* owner = dynamic_cast<KDocument*>(&document);
  if (!owner) return nullptr;
  // A frame client starts with no parent; the frame takes it in later.
  auto* view = MakeView<View>(*owner, nullptr);
  document.AddView(view);
  return view;
}

}  // namespace

QWidget* CreateTableViewClient(VIdDocument& document) { return MakeClient<KTableView>(document); }

QWidget* CreateHistoryViewClient(VIdDocument& document) { return MakeClient<KHistoryView>(document); }

void RegisterTableTabViews() {
  RegisterModelTabView(ModelTabKind::kTable,
                       [](KDocument& document, QWidget* parent) { return MakeView<KTableView>(document, parent); });
  RegisterModelTabView(ModelTabKind::kHistory,
                       [](KDocument& document, QWidget* parent) { return MakeView<KHistoryView>(document, parent); });
}
