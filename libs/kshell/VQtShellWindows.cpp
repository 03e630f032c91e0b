/*
 * Keeps one Frame per open document, either an MDI sub-window or, for a dockable template, a dock
 * widget, each wrapping the client made by the template's createClient. The active document
 * follows MDI activation, focus changes and mouse presses seen by an application-wide event
 * filter. Each change goes through SetActive to ShowMenus, which swaps the menu bar to the
 * template's menus and emits activeDocumentChanged. CloseFrame is the shell's own close and
 * deletes frames quietly; FrameClosedByUser runs when the user closes a frame and passes the
 * document to the shell.
 */
#include "libs/kshell/VQtShellWindows.h"

#include "libs/kshell/VDocument.h"
#include "libs/kshell/VIdDocShell.h"
#include "libs/kshell/VQtFrames.h"

#include <QApplication>
#include <QDockWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

namespace {
// Indexed by DockState values 0 to 3, so this order must match the enum's.
const Qt::DockWidgetArea kAreas[] = {Qt::LeftDockWidgetArea, Qt::RightDockWidgetArea, Qt::TopDockWidgetArea,
                                     Qt::BottomDockWidgetArea};
}  // namespace

// At most one of subWindow and dock is set at a time; the QPointers turn null when their widget is
// deleted.
struct VQtShellWindows::Frame {
  QWidget* client = nullptr;  // owned by the frame widget
  QPointer<VMdiChildFrame> subWindow;
  QPointer<VDockFrame> dock;
  bool dockable = false;
};

VQtShellWindows::VQtShellWindows(VIdDocShell& shell, QMainWindow& mainWindow, QMdiArea& mdiArea)
    : shell_(shell), mainWindow_(mainWindow), mdiArea_(mdiArea) {
  // Sub-windows that are not document frames do not change the active document.
  connect(&mdiArea_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
    if (auto* frame = qobject_cast<VMdiChildFrame*>(window)) SetActive(&frame->Document());
  });
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { FollowUser(now); });
  qApp->installEventFilter(this);
}

VQtShellWindows::~VQtShellWindows() = default;

void VQtShellWindows::SetTemplateWindows(int type, VTemplateWindows windows) { templates_[type] = std::move(windows); }

void VQtShellWindows::SetDefaultMenus(QList<QMenu*> menus) {
  defaultMenus_ = std::move(menus);
  // -2 matches no type, since ShowMenus uses -1 for no active document, so the next ShowMenus
  // rebuilds the bar with the new default menus.
  shownMenusType_ = -2;
  ShowMenus();
}

VQtShellWindows::Frame* VQtShellWindows::FindFrame(const VIdDocument& document) const {
  auto found = frames_.find(&document);
  return found == frames_.end() ? nullptr : found->second.get();
}

bool VQtShellWindows::OpenFrame(VIdDocument& document) {
  auto windows = templates_.find(document.GetType());
  // A type without a template or without createClient gets no frame, and the open fails.
  if (windows == templates_.end() || !windows->second.createClient) return false;
  QWidget* client = windows->second.createClient(document);
  if (!client) return false;
  auto frame = std::make_unique<Frame>();
  frame->client = client;
  frame->dockable = windows->second.dockable;
  // A dockable frame starts docked at the left.
  if (frame->dockable)
    frame->dock = static_cast<VDockFrame*>(MakeDock(document, client, DockLeft));
  else
    frame->subWindow = static_cast<VMdiChildFrame*>(MakeSubWindow(document, client));
  // The title observer is set after the frame is stored, since FrameOf looks the frame up in
  // frames_ on each title change.
  frames_[&document] = std::move(frame);
  document.SetTitleObserver([this, &document](const std::string& title) {
    if (QWidget* shown = FrameOf(document)) shown->setWindowTitle(QString::fromStdString(title));
  });
  ActivateFrame(document);
  return true;
}

QMdiSubWindow* VQtShellWindows::MakeSubWindow(VIdDocument& document, QWidget* client) {
  auto* window = new VMdiChildFrame(document, [this, &document] { FrameClosedByUser(document); });
  window->setWidget(client);
  window->setWindowTitle(QString::fromStdString(document.GetTitle()));
  mdiArea_.addSubWindow(window);
  window->show();
  return window;
}

QDockWidget* VQtShellWindows::MakeDock(VIdDocument& document, QWidget* client, int state) {
  auto* dock = new VDockFrame(
      document, [this, &document] { FrameClosedByUser(document); }, &mainWindow_);
  dock->setWidget(client);
  dock->setWindowTitle(QString::fromStdString(document.GetTitle()));
  mainWindow_.addDockWidget(kAreas[state], dock);
  dock->show();
  // A docked tree starts readable rather than squeezed to its minimum.
  const bool sideways = state == DockLeft || state == DockRight;
  // A dock at the left or right gets a width of 240; one at the top or bottom gets a height of
  // 180.
  mainWindow_.resizeDocks({dock}, {sideways ? 240 : 180}, sideways ? Qt::Horizontal : Qt::Vertical);
  return dock;
}

void VQtShellWindows::CloseFrame(VIdDocument& document) {
  auto found = frames_.find(&document);
  if (found == frames_.end()) return;
  // Moved out of the map before the frame widgets are deleted, so a focus change during deletion
  // cannot make this document active again: SetActive ignores documents without a frame.
  std::unique_ptr<Frame> frame = std::move(found->second);
  frames_.erase(found);
  document.SetTitleObserver(nullptr);
  if (frame->subWindow) frame->subWindow->CloseQuietly();
  if (frame->dock) frame->dock->CloseQuietly();
  // Falls back to the MDI area's current sub-window; a docked document is never picked here.
  if (active_ == &document) {
    active_ = nullptr;
    if (auto* current = qobject_cast<VMdiChildFrame*>(mdiArea_.currentSubWindow())) active_ = &current->Document();
  }
  ShowMenus();
}

void VQtShellWindows::FrameClosedByUser(VIdDocument& document) {
  // The frame widget deletes itself on close, so only the map entry goes. active_ is cleared
  // before OnFrameClosed because that call deletes the document.
  frames_.erase(&document);
  if (active_ == &document) active_ = nullptr;
  shell_.OnFrameClosed(document);  // deletes the document
  ShowMenus();
}

void VQtShellWindows::ActivateFrame(VIdDocument& document) {
  Frame* frame = FindFrame(document);
  if (!frame) return;
  if (frame->subWindow) {
    mdiArea_.setActiveSubWindow(frame->subWindow);
  } else if (frame->dock) {
    // A dock has no activation of its own, so it is raised and its client takes the focus.
    frame->dock->raise();
    frame->client->setFocus();
  }
  SetActive(&document);
}

void VQtShellWindows::SetActive(VIdDocument* document) {
  // A document with no frame here is ignored, as happens while its frame is being removed.
  if (document && !FindFrame(*document)) return;
  active_ = document;
  ShowMenus();
}

void VQtShellWindows::FollowUser(QWidget* widget) {
  // Walks from the widget up its parents to the nearest document frame; a widget outside every
  // frame changes nothing.
  for (; widget; widget = widget->parentWidget()) {
    if (auto* dock = qobject_cast<VDockFrame*>(widget)) return SetActive(&dock->Document());
    if (auto* window = qobject_cast<VMdiChildFrame*>(widget)) return SetActive(&window->Document());
  }
}

bool VQtShellWindows::eventFilter(QObject* watched, QEvent* event) {
  // A click into a view that takes no focus still makes its document the active one.
  if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType()) FollowUser(static_cast<QWidget*>(watched));
  return QObject::eventFilter(watched, event);
}

VIdDocument* VQtShellWindows::ActiveDocument() { return active_; }

VCmdTarget* VQtShellWindows::ActiveView() {
  if (!active_) return nullptr;
  Frame* frame = FindFrame(*active_);
  if (!frame) return nullptr;
  // The view holding the focus inside the active frame, else the document's first view on screen
  // (a frame of tabs shows only its current one), else its first view.
  for (QWidget* widget = QApplication::focusWidget(); widget; widget = widget->parentWidget()) {
    if (auto* view = dynamic_cast<VView*>(widget); view && view->GetDocument() == active_) return view;
    // The walk stops at the client, so a focused widget above the frame never selects a view; a
    // view of another document is passed over.
    if (widget == frame->client) break;
  }
  for (VView* view : active_->Views())
    if (auto* widget = dynamic_cast<QWidget*>(view); widget && widget->isVisible()) return view;
  return active_->Views().empty() ? nullptr : active_->Views().front();
}

VCmdTarget* VQtShellWindows::ActiveFrame() {
  if (active_)
    if (Frame* frame = FindFrame(*active_)) {
      if (frame->subWindow) return frame->subWindow.data();
      if (frame->dock) return frame->dock.data();
    }
  return nullptr;
}

QWidget* VQtShellWindows::FrameOf(const VIdDocument& document) const {
  Frame* frame = FindFrame(document);
  if (!frame) return nullptr;
  if (frame->subWindow) return frame->subWindow;
  return frame->dock;
}

QMdiSubWindow* VQtShellWindows::SubWindowOf(const VIdDocument& document) const {
  Frame* frame = FindFrame(document);
  return frame ? frame->subWindow.data() : nullptr;
}

int VQtShellWindows::DockStateOf(const VIdDocument& document) const {
  Frame* frame = FindFrame(document);
  if (!frame) return -1;
  // A frame without a dock widget reports NotDocked, also for a dockable template.
  if (!frame->dock) return NotDocked;
  // Any area other than right, top or bottom, including one Qt reports as no area, maps to
  // DockLeft.
  switch (mainWindow_.dockWidgetArea(frame->dock)) {
    case Qt::RightDockWidgetArea:
      return DockRight;
    case Qt::TopDockWidgetArea:
      return DockTop;
    case Qt::BottomDockWidgetArea:
      return DockBottom;
    default:
      return DockLeft;
  }
}

void VQtShellWindows::SetDockState(VIdDocument& document, int state) {
  Frame* frame = FindFrame(document);
  // Returns early for an unknown document, a frame that cannot dock, a state outside 0..4 such as
  // -1 or 5, and a state the frame already has.
  if (!frame || !frame->dockable || state < DockLeft || state > NotDocked || DockStateOf(document) == state) return;
  // Moving between sides reuses the same dock widget; unfloating it first puts a floating dock
  // back into the main window.
  if (state != NotDocked && frame->dock) {
    frame->dock->setFloating(false);
    mainWindow_.addDockWidget(kAreas[state], frame->dock);
    return;
  }
  // Between a dock widget and an MDI sub-window: the client moves into a new frame.
  frame->client->setParent(nullptr);
  if (frame->subWindow) frame->subWindow->CloseQuietly();
  if (frame->dock) frame->dock->CloseQuietly();
  if (state == NotDocked)
    frame->subWindow = static_cast<VMdiChildFrame*>(MakeSubWindow(document, frame->client));
  else
    frame->dock = static_cast<VDockFrame*>(MakeDock(document, frame->client, state));
  ActivateFrame(document);
}

void VQtShellWindows::MaximizeFrame(VIdDocument& document) {
  if (QMdiSubWindow* window = SubWindowOf(document)) window->showMaximized();
}

void VQtShellWindows::ShowMenus() {
  const int type = active_ ? active_->GetType() : -1;
  // The bar is rebuilt only when the type changes, so switching between two documents of one
  // template leaves it alone and emits no activeDocumentChanged.
  if (type == shownMenusType_) return;
  shownMenusType_ = type;
  auto found = templates_.find(type);
  const QList<QMenu*>& menus =
      found != templates_.end() && !found->second.menus.isEmpty() ? found->second.menus : defaultMenus_;
  QMenuBar* bar = mainWindow_.menuBar();
  // Clearing only takes the menus off the bar; the QMenu objects stay with their owners and can be
  // added again.
  bar->clear();
  for (QMenu* menu : menus) bar->addMenu(menu);
  emit activeDocumentChanged();
}
