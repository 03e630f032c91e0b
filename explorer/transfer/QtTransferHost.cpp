/*
 * Carries the table transfer's host calls to the running application. Server and database come
 * from the app's current selection, with a null selection returned as an empty string. The
 * clipboard calls go to the qtkit clipboard functions, and questions go to the extended message
 * box parented to the owner widget's window. Progress and refresh calls are passed on to the app.
 */
#include "explorer/transfer/QtTransferHost.h"

#include "explorer/core/PelorinApp.h"
#include "explorer/views/ui/ExtMessageBox.h"
#include "libs/qtkit/Clipboard.h"

#include <QWidget>

std::string QtTransferHost::Server() {
  const char* server = app_.GetSelectedServer();
  return server ? server : "";
}

std::string QtTransferHost::Database() {
  const char* database = app_.GetSelectedDatabase();
  return database ? database : "";
}

bool QtTransferHost::ReadClipboard(const char* format, std::string& text) { return GetClipboardText(text, format); }

void QtTransferHost::WriteClipboard(const std::string& plain, const std::string& symbols) {
  // Emptying first means the plain and private texts written below replace whatever the clipboard
  // held before.
  EmptyClipboard();
  SetClipboardText(plain.c_str(), nullptr);
  SetClipboardText(symbols.c_str(), kSymbolsFormat);
}

int QtTransferHost::Ask(const std::string& text, unsigned style) {
  return ExtMessageBox(owner_->window(), text.c_str(), kPelorinTitle, style);
}

void QtTransferHost::ShowProgress(bool show) { app_.ShowProgress(show, true); }

// A negative result from the app is taken as the user's cancel, so the transfer walk stops.
bool QtTransferHost::SetProgress(int percent) { return app_.SetProgress(percent) >= 0; }

void QtTransferHost::SetProgressMessage(const std::string& text) { app_.SetProgressMessage(text); }

void QtTransferHost::RefreshTables() { app_.RefreshTables(true); }
