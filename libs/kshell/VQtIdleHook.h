// Runs the shell's idle work each time the Qt event loop has emptied its queue and is about to wait.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <QObject>

#include <functional>

class KSHELL_API VQtIdleHook : public QObject {
  Q_OBJECT
 public:
  // idle(count) is called with count 0, 1, ... while it returns true: later counts do optional work. Make
  // the hook after the QApplication, on its thread.
  explicit VQtIdleHook(std::function<bool(long count)> idle, QObject* parent = nullptr);
  // One idle pass, as the event loop runs it.
  void RunIdle();

 private:
  std::function<bool(long)> idle_;
  bool running_ = false;
};
