// The view of the model template until the model frame brings its tabs: it shows
// "This is view one." in the middle and hands keys on to its parent.
#pragma once

#include "libs/kshell/VDocument.h"

#include <QWidget>

class KModelView : public QWidget, public VView {
  Q_OBJECT
 public:
  explicit KModelView(QWidget* parent = nullptr);
  void OnUpdate() override { update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
};
