/*
 * Sets up the Qt screen under the application name and reads one line of user text through the Qt
 * prompt dialogs.
 */
#include "workbench/app/KestrixScreen.h"

#include "libs/qtkit/ProgressWindow.h"
#include "libs/qtkit/QtPromptProvider.h"
#include "workbench/app/KestrixStrings.h"

#include <vector>

KestrixScreen::KestrixScreen() : QtScreen(kAppName) {}

bool AskTextLine(const char* caption, const char* prompt, std::string& text) {
  const NvPromptProvider dialogs = QtPromptDialogs();
  if (!dialogs.getString) return false;
  constexpr int kSize = 256;
  std::vector<char> buffer(kSize, '\0');
  // Text longer than 255 characters is cut, and the zeroed last byte stays as the terminator.
  text.copy(buffer.data(), kSize - 1);
  if (!dialogs.getString(dialogs.context, MainApplicationWindow(), caption, prompt, buffer.data(), kSize)) return false;
  text = buffer.data();
  return true;
}
