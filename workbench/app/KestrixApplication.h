// The program's QApplication: an exception that escapes an event handler goes to the workbench
// instead of ending the program.
#pragma once

#include <QApplication>

class KestrixApp;

class KestrixApplication : public QApplication {
 public:
  KestrixApplication(int& argc, char** argv);
  void SetWorkbench(KestrixApp* app) { app_ = app; }
  bool notify(QObject* receiver, QEvent* event) override;

 private:
  KestrixApp* app_ = nullptr;
};
