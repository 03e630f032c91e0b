/*
 * Qt screen titled with the program's title; PlainText returns the clipboard's text through
 * GetClipboardText.
 */
#include "explorer/ui/QtExplorerScreen.h"

#include "explorer/core/PelorinApp.h"
#include "libs/qtkit/Clipboard.h"

QtExplorerScreen::QtExplorerScreen() : QtScreen(kPelorinTitle) {}

std::string QtExplorerScreen::PlainText() {
  std::string text;
  GetClipboardText(text, nullptr);
  return text;
}
