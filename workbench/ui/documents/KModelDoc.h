// The document of one model (type 1), shown in a KModelFrame whose tabs are its views.
#pragma once

#include "workbench/shell/KDocument.h"
#include "workbench/ui/documents/KModelFrame.h"

#include <QPointer>

class KModelDoc : public KDocument {
 public:
  // The frame that shows the document's tabs (set when the frame is made).
  void SetFrame(KModelFrame* frame) { frame_ = frame; }
  KModelFrame* Frame() const { return frame_; }
  // Shows tab n of the frame when n is below its tab count.
  void ActivateTab(int n) override;
  int ActiveTab() const override;

 private:
  QPointer<KModelFrame> frame_;
};

class VIdDocument;
class QWidget;
// The frame client of a model document (the model template's): a KModelFrame over it.
QWidget* CreateModelFrameClient(VIdDocument& document);
