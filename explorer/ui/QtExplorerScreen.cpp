#include "QtExplorerScreen.h"

#include "Clipboard.h"
#include "PelorinApp.h"
#include "ProgressWindow.h"

#include <QMessageBox>

QtExplorerScreen::QtExplorerScreen() = default;
QtExplorerScreen::~QtExplorerScreen() = default;

MessageAnswer QtExplorerScreen::ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons)
{
    QMessageBox box(MainApplicationWindow());
    box.setWindowTitle(kPelorinTitle);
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

void* QtExplorerScreen::OwnerWindow()
{
    return MainApplicationWindow();
}

void QtExplorerScreen::Open(const std::string& title, bool withCancel)
{
    window_ = std::make_unique<CProgressWindow>();
    if (!window_->BeginModal(title.c_str(), withCancel, true))
        return;
    window_->SetRange(0, 100, 1);
}

void QtExplorerScreen::SetPosition(int percent)
{
    if (window_)
        window_->SetPos(percent);
}

void QtExplorerScreen::SetMessage(const std::string& text)
{
    if (window_)
        window_->SetText("%s", text.c_str());
}

bool QtExplorerScreen::Pump()
{
    if (!window_)
        return false;
    window_->PumpMessages(true);
    return window_->IsCancelled();
}

void QtExplorerScreen::Close()
{
    if (window_)
        window_->DestroyWindow();
    window_.reset();
}

std::string QtExplorerScreen::PlainText()
{
    std::string text;
    GetClipboardText(text, nullptr);
    return text;
}
