#include "workbench/shell/KModelView.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QPainter>

KModelView::KModelView(QWidget* parent) : QWidget(parent) {
  setFocusPolicy(Qt::StrongFocus);
  setBackgroundRole(QPalette::Base);
  setAutoFillBackground(true);
}

void KModelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawText(rect(), Qt::AlignCenter | Qt::TextSingleLine, "This is view one.");
}

void KModelView::keyPressEvent(QKeyEvent* event) {
  // Keys with Alt belong to the menus: the default handling passes them up the window chain.
  if (event->modifiers() & Qt::AltModifier || !parentWidget()) {
    QWidget::keyPressEvent(event);
    return;
  }
  QCoreApplication::sendEvent(parentWidget(), event);
  event->accept();
}
