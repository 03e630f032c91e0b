#pragma once

#include <QTreeWidget>
#include <QWidget>

class QMenu;

// The databases of the shown server, one root item each. A click on an item makes it the caret
// item (itemActivatedByUser); a right click on an item opens the "DBs" context menu.
class CDatabasesTree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CDatabasesTree(QWidget* parent = nullptr);
  void SetContextMenu(QMenu* menu) { menu_ = menu; }
  // Replaces the items; the caret item is set with SetCaret.
  void SetItems(const std::vector<std::string>& names);
  // Makes row the caret item (none when -1) without reporting it as the user's choice.
  void SetCaret(int row);

 signals:
  void caretChosen(int row);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

 private:
  QMenu* menu_ = nullptr;
  bool settingCaret_ = false;
};

// The "Data Sources" pane: a caption with a close button over the databases tree.
class CDatabasesView : public QWidget {
  Q_OBJECT
 public:
  explicit CDatabasesView(QWidget* parent = nullptr);
  CDatabasesTree* Tree() const { return tree_; }
  // Puts the tree back into the pane after it was shown elsewhere.
  void TakeBackTree();

 signals:
  void closeRequested();

 private:
  CDatabasesTree* tree_;
};
