// The workbench's message boxes and the import's progress window on Qt.
#pragma once

#include "libs/qtkit/QtScreen.h"

#include <string>

class KestrixScreen : public QtScreen {
 public:
  KestrixScreen();
};

// A line of text from the Qt prompt dialog (works with or without a data manager).
bool AskTextLine(const char* caption, const char* prompt, std::string& text);
