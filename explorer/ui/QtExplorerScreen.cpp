#include "QtExplorerScreen.h"

#include "Clipboard.h"
#include "PelorinApp.h"

QtExplorerScreen::QtExplorerScreen() : QtScreen(kPelorinTitle)
{
}

std::string QtExplorerScreen::PlainText()
{
    std::string text;
    GetClipboardText(text, nullptr);
    return text;
}
