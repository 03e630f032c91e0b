#pragma once

#include "ExplorerScreen.h"

#include <memory>

class CProgressWindow;
class QWidget;

// The core's screen interfaces on Qt: message boxes, the progress window and the clipboard.
class QtExplorerScreen : public ScreenPrompts, public ProgressDisplay, public ClipboardAccess {
public:
    QtExplorerScreen();
    ~QtExplorerScreen() override;

    MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) override;
    void* OwnerWindow() override;

    void Open(const std::string& title, bool withCancel) override;
    void SetPosition(int percent) override;
    void SetMessage(const std::string& text) override;
    bool Pump() override;
    void Close() override;
    CProgressWindow* Window() const { return window_.get(); }

    std::string PlainText() override;

private:
    std::unique_ptr<CProgressWindow> window_;
};
