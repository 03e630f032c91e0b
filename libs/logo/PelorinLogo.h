#pragma once

// Splash window of the explorer. A QApplication must exist.

// Shows the splash window (once; further calls keep the one shown). The argument is reserved and is 1.
extern "C" void ShowLogo(int style);
// Removes the splash window when one is shown.
extern "C" void HideLogo();
// The splash window while it is shown, else null (for tests and for parenting message boxes).
class QWidget;
QWidget* LogoWindow();
