/*
 * Catches any exception thrown while Qt delivers an event and reports it to the workbench, if one
 * is set.
 */
#include "workbench/app/KestrixApplication.h"

#include "workbench/app/KestrixApp.h"

KestrixApplication::KestrixApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool KestrixApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (...) {
    if (app_) app_->ProcessWndProcException();
    return false;
  }
}
