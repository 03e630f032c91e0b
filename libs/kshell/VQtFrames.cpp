/*
 * Implements the two document frames. Each keeps the callback that tells the shell the user closed
 * it, and drops it after the first call or when the shell deletes the frame through CloseQuietly.
 * The MDI frame also records its geometry on every move and resize while it is neither minimised
 * nor maximised, so that geometry can be read and restored.
 */
#include "libs/kshell/VQtFrames.h"

#include <QCloseEvent>
#include <QMdiArea>

VMdiChildFrame::VMdiChildFrame(VIdDocument& document, std::function<void()> closedByUser)
    : document_(document), closedByUser_(std::move(closedByUser)) {
  setAttribute(Qt::WA_DeleteOnClose);
}

void VMdiChildFrame::CloseQuietly() {
  // Cleared first so the frame, deleted here, never reports itself as closed by the user.
  closedByUser_ = nullptr;
  if (QMdiArea* area = mdiArea()) area->removeSubWindow(this);
  delete this;
}

void VMdiChildFrame::closeEvent(QCloseEvent* event) {
  QMdiSubWindow::closeEvent(event);
  if (!event->isAccepted()) return;
  // Once only: the document goes with the frame.
  if (auto closed = std::exchange(closedByUser_, nullptr)) closed();
}

// Until a move or resize has recorded a normal rect, the current geometry stands in.
QRect VMdiChildFrame::NormalGeometry() const { return normalGeometry_.isValid() ? normalGeometry_ : geometry(); }

void VMdiChildFrame::SetNormalGeometry(const QRect& geometry) {
  normalGeometry_ = geometry;
  if (!isMaximized() && !isMinimized()) setGeometry(geometry);
}

void VMdiChildFrame::moveEvent(QMoveEvent* event) {
  QMdiSubWindow::moveEvent(event);
  NoteNormalGeometry();
}

void VMdiChildFrame::resizeEvent(QResizeEvent* event) {
  QMdiSubWindow::resizeEvent(event);
  NoteNormalGeometry();
}

void VMdiChildFrame::NoteNormalGeometry() {
  // Skipped while minimised or maximised, so the recorded rect stays the one the frame returns to;
  // a resize while maximised leaves it as it was.
  if (!(windowState() & (Qt::WindowMinimized | Qt::WindowMaximized))) normalGeometry_ = geometry();
}

VDockFrame::VDockFrame(VIdDocument& document, std::function<void()> closedByUser, QWidget* parent)
    : QDockWidget(parent), document_(document), closedByUser_(std::move(closedByUser)) {
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName("DocumentDock");
}

void VDockFrame::CloseQuietly() {
  closedByUser_ = nullptr;
  delete this;
}

void VDockFrame::closeEvent(QCloseEvent* event) {
  QDockWidget::closeEvent(event);
  if (!event->isAccepted()) return;
  // Exchanged with null before the call, so a second accepted close event cannot run it again.
  if (auto closed = std::exchange(closedByUser_, nullptr)) closed();
}
