/*
 * Keeps documents and their non-owned views linked both ways: destroying either side clears the
 * other's pointer, and a view moving to another document is detached first.
 */
#include "libs/kshell/VDocument.h"

#include <algorithm>

const std::uint64_t VIdDocument::uDefaultDocID = 0;

VView::~VView() {
  if (document_) document_->RemoveView(this);
}

VDocument::VDocument() = default;

VDocument::~VDocument() {
  for (VView* view : views_) view->document_ = nullptr;
}

void VDocument::SetTitle(const std::string& title) {
  title_ = title;
  if (titleObserver_) titleObserver_(title_);
}

void VDocument::AddView(VView* view) {
  if (!view || view->document_ == this) return;
  // Without this the old document would keep a view that now points elsewhere.
  if (view->document_) view->document_->RemoveView(view);
  view->document_ = this;
  views_.push_back(view);
}

void VDocument::RemoveView(VView* view) {
  auto found = std::find(views_.begin(), views_.end(), view);
  if (found == views_.end()) return;
  views_.erase(found);
  view->document_ = nullptr;
}

void VDocument::UpdateAllViews(VView* sender) {
  // A copy: a view may close itself while updating.
  const std::vector<VView*> views = views_;
  // The membership check skips any view that an earlier OnUpdate removed.
  for (VView* view : views)
    if (view != sender && std::find(views_.begin(), views_.end(), view) != views_.end()) view->OnUpdate();
}
