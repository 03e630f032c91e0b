#pragma once

#include <QWidget>

class QListWidget;
class QToolButton;

// Side bar with one folder, "Servers", holding one item per data server, shown with large or small
// icons. A click on an item emits serverClicked with its text.
class CServersBar : public QWidget {
  Q_OBJECT
 public:
  explicit CServersBar(QWidget* parent = nullptr);

  void AddServer(const QString& name, const QIcon& icon);
  void Clear();
  // Shows the item named name as the current one (none when no item has that name).
  void MarkServer(const QString& name);
  QListWidget* List() const { return list_; }
  void SetLargeIcons(bool large);

 signals:
  void serverClicked(const QString& name);

 private:
  void ShowContextMenu(const QPoint& at);

  QToolButton* folder_;
  QListWidget* list_;
  bool large_ = true;
};
