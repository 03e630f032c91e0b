#include "explorer/ui/QtExplorerScreen.h"

#include "common/Clipboard.h"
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
