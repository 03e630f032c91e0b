#include "explorer/ui/QtExplorerScreen.h"

#include "libs/qtkit/Clipboard.h"
#include "explorer/core/PelorinApp.h"

QtExplorerScreen::QtExplorerScreen() : QtScreen(kPelorinTitle)
{
}

std::string QtExplorerScreen::PlainText()
{
    std::string text;
    GetClipboardText(text, nullptr);
    return text;
}
