#pragma once

// The workbench's splash window. One splash at a time per process; a QApplication must exist
// before KestrixLogo. Window handles are QWidget pointers, opaque to the callers.

class QWidget;

#define KLOGO_API __attribute__((visibility("default")))

extern "C" {

// Shows the splash picture centred on the screen, topmost when the low byte of flags is not 0.
// A splash already shown is replaced by a new window. Returns 1 when shown, 0 otherwise (no
// picture, no application).
KLOGO_API int KestrixLogo(unsigned flags);

// Stores the status text drawn over the picture (its first 999 bytes, cut at a character
// boundary; null is empty). Kept across windows. Safe from any thread.
KLOGO_API void KestrixLogoText(const char* text);

// Closes the splash when there is one.
KLOGO_API void KestrixEndLogo(void);

// The splash window, or null when none is shown.
KLOGO_API QWidget* KestrixLogoWnd(void);

// Makes parent (or none) the splash window's parent; returns the previous parent, null when
// there was none or no splash is shown.
KLOGO_API QWidget* KestrixLogoParent(QWidget* parent);
}
