#pragma once

#include <QObject>

class QLabel;
class QStatusBar;
class QTimer;

// The status bar's CAP, NUM and SCRL indicators. On X11 they follow the keyboard's lock lights, read
// from the X keyboard extension; on other platforms (Wayland, offscreen) nothing tells the lock
// states, so they stay blank.
class KeyLockIndicators : public QObject {
  Q_OBJECT
 public:
  explicit KeyLockIndicators(QStatusBar* bar);

  // Reads the lock states again and shows them.
  void Update();

 private:
  QLabel* caps_;
  QLabel* num_;
  QLabel* scroll_;
  QTimer* timer_ = nullptr;
};
