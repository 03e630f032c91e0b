#include "KestrixScreen.h"

#include "KestrixStrings.h"
#include "ProgressWindow.h"
#include "QtPromptProvider.h"

#include <QMessageBox>

#include <vector>

KestrixScreen::KestrixScreen() = default;

KestrixScreen::~KestrixScreen() = default;

MessageAnswer KestrixScreen::ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) {
  QMessageBox box(MainApplicationWindow());
  box.setWindowTitle(kAppName);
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

void* KestrixScreen::OwnerWindow() { return MainApplicationWindow(); }

void KestrixScreen::Open(const std::string& title, bool withCancel) {
  window_ = std::make_unique<CProgressWindow>();
  if (window_->BeginModal(title.c_str(), withCancel, true)) window_->SetRange(0, 100, 1);
}

void KestrixScreen::SetPosition(int percent) {
  if (window_) window_->SetPos(percent);
}

void KestrixScreen::SetMessage(const std::string& text) {
  if (window_) window_->SetText("%s", text.c_str());
}

bool KestrixScreen::Pump() {
  if (!window_) return false;
  window_->PumpMessages(true);
  return window_->IsCancelled();
}

void KestrixScreen::Close() {
  if (window_ && window_->IsCreated()) window_->DestroyWindow();
  window_.reset();
}

bool AskTextLine(const char* caption, const char* prompt, std::string& text) {
  const NvPromptProvider dialogs = QtPromptDialogs();
  if (!dialogs.getString) return false;
  constexpr int kSize = 256;
  std::vector<char> buffer(kSize, '\0');
  text.copy(buffer.data(), kSize - 1);
  if (!dialogs.getString(dialogs.context, MainApplicationWindow(), caption, prompt, buffer.data(), kSize)) return false;
  text = buffer.data();
  return true;
}
