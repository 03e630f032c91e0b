// The client of a model document's frame: a tab window with one view per page of the model. A statistical
// model shows its pages as a description tab, the "Graph" tab (chart), the "Table" tab (the input
// model's table, any other model's history) and description tabs; another model shows only description
// tabs; without a model the tab window stays empty. The tabs are made once, with the frame.
#pragma once

#include "workbench/ui/documents/ModelTabViews.h"

#include <QFont>
#include <QWidget>

class KDocument;
class QTabWidget;

class KModelFrame : public QWidget {
  Q_OBJECT
 public:
  // Builds the tabs for the model of the document's id, their views attached to the document.
  explicit KModelFrame(KDocument& document, QWidget* parent = nullptr);
  ~KModelFrame() override;

  QTabWidget& TabWindow() const { return *tabs_; }
  // Shows tab n when n is below the tab count; false otherwise.
  bool ActivateTab(int n);
  // The font of the tabs: the tab window's own with the face of string 161.
  const QFont& TabFont() const { return tabFont_; }

 private:
  void AddTab(ModelTabKind kind, const QString& label, const QIcon& icon);

  KDocument& document_;
  QTabWidget* tabs_;
  QFont tabFont_;
};
