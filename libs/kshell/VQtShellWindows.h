// The shell's window layer on Qt: a frame per document, as a sub-window of the main window's MDI
// area or, for a dockable template, as a dock widget at one side of the main window; and a menu
// set per template that follows the active document.
#pragma once

#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VShellScreen.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <map>

class QDockWidget;
class QMainWindow;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;
class VIdDocShell;

// How the documents of one template are shown.
struct VTemplateWindows {
  // Makes the frame's client: a view, or a widget holding the document's views. Null on failure.
  std::function<QWidget*(VIdDocument& document)> createClient;
  // The frame can dock at a side of the main window (dock states 0-3) or be an MDI child (4).
  bool dockable = false;
  // The menus shown while a document of the template is active.
  QList<QMenu*> menus;
};

class KSHELL_API VQtShellWindows : public QObject, public VShellWindows {
  Q_OBJECT
 public:
  // Dock states of a dockable frame.
  enum DockState { DockLeft = 0, DockRight, DockTop, DockBottom, NotDocked };

  VQtShellWindows(VIdDocShell& shell, QMainWindow& mainWindow, QMdiArea& mdiArea);
  ~VQtShellWindows() override;

  void SetTemplateWindows(int type, VTemplateWindows windows);
  // The menus shown while no document is active.
  void SetDefaultMenus(QList<QMenu*> menus);
  // The command target after the active frame: the main window's (not owned; may be null).
  void SetMainFrameTarget(VCmdTarget* target) { mainFrameTarget_ = target; }

  bool OpenFrame(VIdDocument& document) override;
  void CloseFrame(VIdDocument& document) override;
  void ActivateFrame(VIdDocument& document) override;
  VIdDocument* ActiveDocument() override;
  VCmdTarget* ActiveView() override;
  VCmdTarget* ActiveFrame() override;
  VCmdTarget* MainFrame() override { return mainFrameTarget_; }

  // The frame of a document (an MDI sub-window or a dock widget), null when it has none.
  QWidget* FrameOf(const VIdDocument& document) const;
  // The MDI sub-window of a document, null when it is docked or has no frame.
  QMdiSubWindow* SubWindowOf(const VIdDocument& document) const;
  // Dock state of a dockable document's frame; NotDocked for any other frame, -1 without one.
  int DockStateOf(const VIdDocument& document) const;
  // Docks a dockable document's frame at a side (0-3) or shows it as an MDI child (4); a state it
  // already has, a state outside 0..4 or a frame that cannot dock is left alone.
  void SetDockState(VIdDocument& document, int state);
  // Maximises the document's MDI sub-window.
  void MaximizeFrame(VIdDocument& document);

 signals:
  void activeDocumentChanged();

 private:
  struct Frame;
  Frame* FindFrame(const VIdDocument& document) const;
  QMdiSubWindow* MakeSubWindow(VIdDocument& document, QWidget* client);
  QDockWidget* MakeDock(VIdDocument& document, QWidget* client, int state);
  void FrameClosedByUser(VIdDocument& document);
  void SetActive(VIdDocument* document);
  void ShowMenus();
  // Makes the document whose frame holds widget the active one: the user has moved into it, by
  // focus or a click, also into a frame that was already active in its MDI area or dock.
  void FollowUser(QWidget* widget);
  bool eventFilter(QObject* watched, QEvent* event) override;

  VIdDocShell& shell_;
  QMainWindow& mainWindow_;
  QMdiArea& mdiArea_;
  std::map<int, VTemplateWindows> templates_;
  QList<QMenu*> defaultMenus_;
  std::map<const VIdDocument*, std::unique_ptr<Frame>> frames_;
  VIdDocument* active_ = nullptr;
  VCmdTarget* mainFrameTarget_ = nullptr;
  int shownMenusType_ = -2;
};
