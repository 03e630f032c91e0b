#pragma once

#include "explorer/views/core/NoteEditor.h"
#include "explorer/views/core/ViewTable.h"
#include "explorer/views/ui/QtSheetPrompts.h"

#include <QWidget>

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;

// The "Info" page: the table's known comments on a read-only two-column sheet with bold section
// titles.
class CInfoView : public QWidget {
  Q_OBJECT
 public:
  explicit CInfoView(QWidget* parent = nullptr);
  void Refresh(const ViewTable& table);
  QTableWidget* Sheet() const { return sheet_; }

 private:
  QLabel* caption_;
  QTableWidget* sheet_;
};

// The "Notes" page: the table's free-text note with Save and Clear.
class CNoteView : public QWidget {
  Q_OBJECT
 public:
  explicit CNoteView(QWidget* parent = nullptr);
  void Refresh(const ViewTable& table);
  QPlainTextEdit* Editor() const { return edit_; }
  void Save();
  void Clear();

 private:
  void KeepWithinLimit();

  QtSheetPrompts prompts_;
  NoteEditor notes_;
  QLabel* caption_;
  QPlainTextEdit* edit_;
  QPushButton* save_;
  QPushButton* clear_;
};
