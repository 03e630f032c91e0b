/*
 * Turns a message-box style word into a Layout: the low nibble picks the button set, bits 8..11
 * the default button, bits 4..7 the icon, and single flag bits add Help, a check box, the "All"
 * buttons, silence and the plain-box choice.
 */
#include "explorer/views/core/ExtMessageStyle.h"

#include <algorithm>

namespace extbox {

Layout ReadStyle(unsigned style) {
  Layout layout;
  const Button ok{"OK", kIdOk}, cancel{"Cancel", kIdCancel}, abort{"&Abort", kIdAbort}, retry{"&Retry", kIdRetry},
      ignore{"&Ignore", kIdIgnore}, yes{"&Yes", kIdYes}, no{"&No", kIdNo}, cont{"&Continue", kIdContinue},
      yesAll{"Yes to &All", kIdYesToAll}, noAll{"No to A&ll", kIdNoToAll};
  // Each "All" button follows its own answer and Cancel comes last, so 0x0C000023 gives Yes, Yes
  // to All, No, No to All, Cancel.
  auto yesNo = [&](bool withCancel) {
    layout.buttons.push_back(yes);
    if (style & kYesToAll) layout.buttons.push_back(yesAll);
    layout.buttons.push_back(no);
    if (style & kNoToAll) layout.buttons.push_back(noAll);
    if (withCancel) layout.buttons.push_back(cancel);
  };
  switch (style & 0xF) {
    case kOkCancel:
      layout.buttons = {ok, cancel};
      break;
    case kAbortRetryIgnore:
      layout.buttons = {abort, retry, ignore};
      break;
    case kYesNoCancel:
      yesNo(true);
      break;
    case kYesNo:
      yesNo(false);
      break;
    case kRetryCancel:
      layout.buttons = {retry, cancel};
      break;
    case kCancelTryContinue:
      layout.buttons = {cont, abort};
      break;
    default:
      layout.buttons = {ok};
      break;
  }

  // Bits 0x300 give index 3, which is kept only when that button exists; 0x500 on three buttons
  // falls back to the first.
  const unsigned defaultIndex = (style & kDefaultButtonMask) >> 8;
  layout.defaultButton = defaultIndex < layout.buttons.size() && defaultIndex <= 5 ? static_cast<int>(defaultIndex) : 0;
  layout.help = (style & kHelp) != 0;
  // Ask is tested first, so a style with both bits gets the ask text and bit.
  if (style & kDontAskAgain) {
    layout.checkBox = "Don't ask me again";
    layout.checkBit = kDontAskAgain;
  } else if (style & kDontTellAgain) {
    layout.checkBox = "Don't tell me again";
    layout.checkBit = kDontTellAgain;
  }
  switch (style & 0xF0) {
    case kIconError:
      layout.icon = Icon::Error;
      break;
    case kIconQuestion:
      layout.icon = Icon::Question;
      break;
    case kIconWarning:
      layout.icon = Icon::Warning;
      break;
    case kIconInformation:
      layout.icon = Icon::Information;
      break;
    default:
      break;
  }
  // Escape gives Cancel when any button does, OK for a lone OK box, and nothing otherwise, as for
  // Abort, Retry, Ignore.
  const bool hasCancel =
      std::any_of(layout.buttons.begin(), layout.buttons.end(), [](const Button& b) { return b.result == kIdCancel; });
  if (hasCancel)
    layout.escapeResult = kIdCancel;
  else if (layout.buttons.size() == 1 && layout.buttons[0].result == kIdOk)
    layout.escapeResult = kIdOk;
  layout.beep = (style & kNoBeep) == 0;
  layout.plainBox = (style & kSystemModal) && layout.icon == Icon::Error;
  return layout;
}

}  // namespace extbox
