// Text in and out of the system clipboard under a named format. Needs a running QGuiApplication;
// drivers never link this.
//
// A format name maps to a MIME type: null, "" and "Text" are "text/plain"; any other name becomes
// "application/x-" followed by its letters and digits in lower case, every other run of characters
// turned into one '-' ("Norvale Stock Symbols" -> "application/x-norvale-stock-symbols").
#pragma once

#include <string>

std::string ClipboardMimeType(const char* format);

// The clipboard's data of format as text (up to its first zero byte); false when the format is not
// there or there is no clipboard.
bool GetClipboardText(std::string& out, const char* format);

// Adds text under format to what the clipboard holds (other formats stay: empty it first with
// EmptyClipboard to start afresh); false for a null text or when there is no clipboard.
bool SetClipboardText(const char* text, const char* format);

// Removes every format from the clipboard; false when there is no clipboard.
bool EmptyClipboard();
