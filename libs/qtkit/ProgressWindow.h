#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

// Small pop-up with a message line, a progress bar and an optional Cancel button, driven by a long
// loop on the UI thread: the loop sets position and text and lets the window pump pending events,
// so the program stays responsive and the user can cancel. Its place on the screen is remembered in
// the profile section "Settings" ("X", "Y"; -1 or absent centres it).
class CProgressWindow : public QWidget {
  Q_OBJECT
 public:
  CProgressWindow();
  ~CProgressWindow() override;

  // Creates and shows the window owned by parent (the main window when null); false when it exists.
  bool Create(QWidget* parent, const char* title, bool withCancel, bool smooth);
  // Creates the window when needed, disables the main window and makes this window modal.
  bool BeginModal(const char* title, bool withCancel, bool smooth);
  void SetRange(int lower, int upper, int step);
  // Shows the window and moves the bar; returns the previous position.
  int SetPos(int pos);
  // printf-style message line.
  void SetText(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void Show();
  void Hide();
  // Processes pending events; Escape cancels when allowEscape.
  void PumpMessages(bool allowEscape);
  // Marks the window cancelled, hides it and, when modal, destroys it. With a cancel notice set
  // the window stays: the button is disabled and the notice replaces the message line.
  void OnCancel();
  // For work that cannot stop once it runs: what Cancel shows instead of closing the window (empty:
  // Cancel closes it).
  void SetCancelNotice(const QString& notice) { cancelNotice_ = notice; }
  // Saves the position, re-enables the main window when modal and destroys the window.
  virtual void DestroyWindow();

  bool IsCreated() const { return created_; }
  bool IsCancelled() const { return cancelled_; }
  bool IsModal() const { return modal_; }
  int Percent() const { return percent_; }
  void SetRememberPosition(bool remember) { rememberPosition_ = remember; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void RestorePosition();
  void SavePosition();

  QLabel* text_ = nullptr;
  QProgressBar* bar_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QWidget* owner_ = nullptr;  // the window disabled while modal
  QPointer<QWidget> focus_;   // its focused child before, focused again after
  QString caption_ = "Progress";
  QString buttonText_ = " Cancel ";
  QString cancelNotice_;
  int lower_ = 0;
  int upper_ = 100;
  int step_ = 1;
  int position_ = 0;
  int percent_ = 0;
  int textLines_ = 4;
  bool created_ = false;
  bool cancelled_ = false;
  bool modal_ = false;
  bool rememberPosition_ = true;
  bool escapeAllowed_ = false;
};

// The program's main window: the first visible top-level QMainWindow, else null.
QWidget* MainApplicationWindow();
