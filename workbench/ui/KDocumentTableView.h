#pragma once

// A table or history view as the view of a workbench document: the shell's command chain reaches
// the view's commands, the document's updates refresh it, and its edits mark the document dirty
// (refreshed at the next idle time) and modified.

#include "libs/kshell/VDocument.h"
#include "workbench/shell/KDocument.h"

#include <QString>
#include <QWidget>

template <class View>
class KDocumentTableView : public View, public VView {
 public:
  // The view of document's model (the document's id); the caller attaches it to the document.
  KDocumentTableView(KDocument& document, QWidget* parent) : View(nullptr, document.GetID(), parent) {
    View::SetDocumentTitle(QString::fromStdString(document.GetTitle()));
    View::SetModifiedHandler([this] {
      if (auto* owner = dynamic_cast<KDocument*>(GetDocument())) {
        owner->SetDirty();
        owner->SetModifiedFlag();
      }
    });
  }

  void OnUpdate() override { View::OnUpdate(); }
  bool OnCmdMsg(int id) override {
    if (!View::OnUpdateCommand(id).known) return false;
    // Exports offer the document's title as it is now: the model may have been renamed since.
    if (VDocument* document = GetDocument()) View::SetDocumentTitle(QString::fromStdString(document->GetTitle()));
    return View::OnCommand(id);
  }
  bool OnUpdateCmdUI(int id, VCmdUI& ui) override {
    const typename View::CommandState state = View::OnUpdateCommand(id);
    if (!state.known) return false;
    ui.enabled = state.enabled;
    ui.checked = state.checked;
    return true;
  }
};
