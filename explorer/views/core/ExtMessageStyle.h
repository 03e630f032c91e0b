#pragma once

#include <optional>
#include <string>
#include <vector>

// The extended message box's reading of its style bits: the standard MB_ values plus four of its
// own. The dialog itself is built by the Qt layer from this.
namespace extbox {

enum : unsigned {
  kOk = 0,
  kOkCancel = 1,
  kAbortRetryIgnore = 2,
  kYesNoCancel = 3,
  kYesNo = 4,
  kRetryCancel = 5,
  kCancelTryContinue = 8,
  kIconError = 0x10,
  kIconQuestion = 0x20,
  kIconWarning = 0x30,
  kIconInformation = 0x40,
  kDefaultButtonMask = 0xF00,
  kSystemModal = 0x1000,
  kHelp = 0x4000,
  kDontAskAgain = 0x01000000,
  kDontTellAgain = 0x02000000,
  kYesToAll = 0x04000000,
  kNoToAll = 0x08000000,
  kBuiltInTexts = 0x10000000,
  kNoBeep = 0x80000000,
};

// Results of the buttons.
enum : int {
  kIdOk = 1,
  kIdCancel = 2,
  kIdAbort = 3,
  kIdRetry = 4,
  kIdIgnore = 5,
  kIdYes = 6,
  kIdNo = 7,
  kIdContinue = 10,
  kIdYesToAll = 11,
  kIdNoToAll = 12,
  kIdHelp = 300,
};

enum class Icon { None, Error, Question, Warning, Information };

struct Button {
  std::string text;
  int result;
};

struct Layout {
  std::vector<Button> buttons;  // left to right, without "&Help"
  int defaultButton = 0;        // index into buttons
  bool help = false;
  std::string checkBox;   // empty: none
  unsigned checkBit = 0;  // added to the result when the box is ticked
  Icon icon = Icon::None;
  // What Escape and the close button give; nothing when they do nothing.
  std::optional<int> escapeResult;
  bool beep = true;
  // Error icon with system-modal: the platform's plain message box instead.
  bool plainBox = false;
};

Layout ReadStyle(unsigned style);

}  // namespace extbox
