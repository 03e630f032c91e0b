/*
 * Lets a model document reach its frame's tabs and builds that frame as the frame client of any
 * document it is given. Only a KModelDoc keeps the frame. The frame is held through a QPointer, so
 * ActiveTab returns -1 once the frame is gone.
 */
#include "workbench/ui/documents/KModelDoc.h"

#include "workbench/ui/documents/KModelFrame.h"

#include <QTabWidget>

void KModelDoc::ActivateTab(int n) {
  if (frame_) frame_->ActivateTab(n);
}

int KModelDoc::ActiveTab() const { return frame_ ? frame_->TabWindow().currentIndex() : -1; }

QWidget* CreateModelFrameClient(VIdDocument& document) {
  auto* model = dynamic_cast<KModelDoc*>(&document);
  auto* frame = new KModelFrame(*static_cast<KDocument*>(&document));
  if (model) model->SetFrame(frame);
  return frame;
}
