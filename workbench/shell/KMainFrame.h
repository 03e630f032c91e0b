// The workbench's main window: an MDI area for the document frames, the menu sets of the document
// types built from the shell's command actions, and a close that asks the shell first.
#pragma once

#include "libs/kshell/VCmdTarget.h"

#include <QList>
#include <QMainWindow>

#include <functional>
#include <initializer_list>
#include <map>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class VQtCommands;

class KMainFrame : public QMainWindow, public VCmdTarget {
  Q_OBJECT
 public:
  explicit KMainFrame(VQtCommands& commands);
  ~KMainFrame() override;

  QMdiArea& MdiArea() const { return *mdiArea_; }
  // The menus shown for a menu resource id (KestrixMenu); empty for an unknown id.
  QList<QMenu*> Menus(int menuId) const;
  // The menu of that title (without '&') in the set of menuId, null when none.
  QMenu* FindMenu(int menuId, const QString& title) const;

  // Asked before the window closes; the window stays open when it answers false.
  void SetCloseQuery(std::function<bool()> query) { closeQuery_ = std::move(query); }
  // The child window of the shell's active document; null when that is no MDI child (the docked
  // tree). The Window menu checks it. Without a query, the MDI area's current child.
  void SetActiveChildQuery(std::function<QMdiSubWindow*()> query) { activeChild_ = std::move(query); }
  // The title bar text (the shell names it); a maximised child adds nothing to it.
  void SetTitle(const QString& title);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void BuildMenus();
  QMenu* FileMenu(bool forModel, bool withDocument);
  // Appends the commands' entries to menu; id 0 is a separator.
  void AddEntries(QMenu* menu, std::initializer_list<int> ids);
  QMenu* NewMenu(const QString& title);
  void AddRecentFiles(QMenu* file);
  void ShowRecentFiles(QMenu* file);
  // Lists the open child windows at the end of the Window menu; choosing one activates it.
  void ListWindows(QMenu* window);

  VQtCommands& commands_;
  QMdiArea* mdiArea_;
  std::map<int, QList<QMenu*>> menus_;
  std::function<bool()> closeQuery_;
  std::function<QMdiSubWindow*()> activeChild_;
  QString title_;
  QList<QAction*> windowEntries_;
};
