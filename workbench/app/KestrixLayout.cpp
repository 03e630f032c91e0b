// The window layout of the open model file: which documents are open, with their own layouts,
// whether frames were maximised, and where the model tree docks.
#include "engine/store/KFolder.h"
#include "libs/kshell/VQtShellWindows.h"
#include "workbench/app/KestrixApp.h"
#include "workbench/core/LayoutRecord.h"
#include "workbench/shell/KDocument.h"

#include <QMdiSubWindow>

bool KestrixApp::SaveLayout(KFolder& layout) {
  // Every open document in template order, the active one last so that it opens last and is
  // active again.
  VIdDocument* active = ActiveDocument();
  std::vector<VIdDocument*> ordered;
  for (int type = 0; type < TemplateCount(); ++type)
    for (VIdDocument* document : Documents())
      if (document->GetType() == type && document != active) ordered.push_back(document);
  if (active) ordered.push_back(active);

  LayoutWriter writer(layout);
  bool maximized = false;
  for (VIdDocument* document : ordered) {
    KFolder* formLayout = writer.AddForm(document->GetType(), document->GetID());
    if (auto* kdocument = dynamic_cast<KDocument*>(document)) kdocument->WriteLayout(formLayout);
    if (QMdiSubWindow* frame = windows_->SubWindowOf(*document); frame && frame->isMaximized()) maximized = true;
  }
  dockState_ = ModelDockState();
  writer.Finish(maximized, dockState_);
  return true;
}

bool KestrixApp::RestoreLayout(KFolder& layout) {
  const auto plan = ReadLayoutPlan(layout);
  if (!plan) return false;
  for (const LayoutForm& form : plan->forms) {
    auto* document = dynamic_cast<KDocument*>(AddDocument(form.type, form.id));
    if (!document) continue;
    KFolder empty;
    document->ReadLayout(form.formLayout ? form.formLayout : &empty);
    if (plan->maximize) windows_->MaximizeFrame(*document);
  }
  if (!ActiveDocument()) ShowModelTree(true);
  if (plan->dockState) {
    dockState_ = *plan->dockState;
    if (KDocument* tree = TreeDocument()) windows_->SetDockState(*tree, dockState_);
  }
  return true;
}
