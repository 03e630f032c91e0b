#pragma once

// Registers Qt dialogs as the data manager's prompt provider (name choice, file or folder, text,
// password) for as long as the object lives.
class QtPromptProvider {
public:
    QtPromptProvider();
    ~QtPromptProvider();
    QtPromptProvider(const QtPromptProvider&) = delete;
    QtPromptProvider& operator=(const QtPromptProvider&) = delete;
};
