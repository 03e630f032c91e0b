/*
 * Puts a program core's screen interfaces on Qt: message boxes under the main window titled with
 * the program's title, and a modal progress window. The core calls Open, then SetPosition,
 * SetMessage and Pump in its loop, then Close. Each progress call does nothing while no window
 * object exists.
 */
#include "libs/qtkit/QtScreen.h"

#include "libs/qtkit/ProgressWindow.h"

#include <QMessageBox>

// Only the pointer is kept, so the caller's title string must outlive this object.
QtScreen::QtScreen(const char* title) : title_(title) {}

QtScreen::~QtScreen() = default;

// Plain text format shows any markup in text literally. Exclamation maps to Warning and Stop to
// Critical. YesNo yields Yes only for the Yes button and No otherwise; every other choice shows Ok
// and returns Ok.
MessageAnswer QtScreen::ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(MainApplicationWindow());
  box.setWindowTitle(title_);
  box.setTextFormat(Qt::PlainText);
  box.setText(QString::fromStdString(text));
  switch (icon) {
    case MessageIcon::Information:
      box.setIcon(QMessageBox::Information);
      break;
    case MessageIcon::Question:
      box.setIcon(QMessageBox::Question);
      break;
    case MessageIcon::Exclamation:
      box.setIcon(QMessageBox::Warning);
      break;
    case MessageIcon::Stop:
      box.setIcon(QMessageBox::Critical);
      break;
  }
  if (buttons == MessageButtons::YesNo) {
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    return box.exec() == QMessageBox::Yes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  box.setStandardButtons(QMessageBox::Ok);
  box.exec();
  return MessageAnswer::Ok;
}

void* QtScreen::OwnerWindow() { return MainApplicationWindow(); }

void QtScreen::Open(const std::string& title, bool withCancel) {
  // The range is set to 0..100 only when BeginModal succeeds, so SetPosition can pass a percent
  // straight to SetPos.
  window_ = std::make_unique<CProgressWindow>();
  if (window_->BeginModal(title.c_str(), withCancel, true)) window_->SetRange(0, 100, 1);
}

void QtScreen::SetPosition(int percent) {
  if (window_) window_->SetPos(percent);
}

void QtScreen::SetMessage(const std::string& text) {
  if (window_) window_->SetText("%s", text.c_str());
}

// True means the user cancelled; with no window there is nothing to cancel, so false.
bool QtScreen::Pump() {
  if (!window_) return false;
  window_->PumpMessages(true);
  return window_->IsCancelled();
}

// A modal window that was cancelled has already destroyed itself, so DestroyWindow runs only while
// it is still created; the object is released either way.
void QtScreen::Close() {
  if (window_ && window_->IsCreated()) window_->DestroyWindow();
  window_.reset();
}
