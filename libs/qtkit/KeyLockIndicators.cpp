#include "libs/qtkit/KeyLockIndicators.h"

#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QStatusBar>
#include <QTimer>

#include <X11/XKBlib.h>

namespace {

// The indicator of that name ("Caps Lock", "Num Lock", "Scroll Lock") is lit.
bool Lit(Display* display, const char* name) {
  static QHash<QByteArray, Atom> atoms;  // one display per process: names are looked up once
  auto it = atoms.find(name);
  if (it == atoms.end()) it = atoms.insert(name, XInternAtom(display, name, True));
  Bool on = False;
  return *it != None && XkbGetNamedIndicator(display, *it, nullptr, &on, nullptr, nullptr) && on;
}

Display* X11Display() {
  auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->display() : nullptr;
}

QLabel* Indicator(QStatusBar* bar, const char* name) {
  auto* label = new QLabel(bar);
  label->setObjectName(QString("indicator") + name);
  label->setAlignment(Qt::AlignCenter);
  label->setMinimumWidth(label->fontMetrics().horizontalAdvance(" SCRL "));
  label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  bar->addPermanentWidget(label);
  return label;
}

}  // namespace

KeyLockIndicators::KeyLockIndicators(QStatusBar* bar)
    : QObject(bar), caps_(Indicator(bar, "CAP")), num_(Indicator(bar, "NUM")), scroll_(Indicator(bar, "SCRL")) {
  if (X11Display()) {
    // The X server tells no one about a lock key pressed in another window: look often.
    timer_ = new QTimer(this);
    connect(timer_, &QTimer::timeout, this, &KeyLockIndicators::Update);
    timer_->start(250);
  }
  Update();
}

void KeyLockIndicators::Update() {
  Display* display = X11Display();
  caps_->setText(display && Lit(display, "Caps Lock") ? "CAP" : "");
  num_->setText(display && Lit(display, "Num Lock") ? "NUM" : "");
  scroll_->setText(display && Lit(display, "Scroll Lock") ? "SCRL" : "");
}
