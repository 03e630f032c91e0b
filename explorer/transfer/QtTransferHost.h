#pragma once

#include "explorer/transfer/TableTransfer.h"

class CPelorinApp;
class QWidget;

// The table transfer in the running program: the application's current database, progress window
// and tables list, the system clipboard, and the extended message box owned by the main window.
class QtTransferHost : public TransferHost {
 public:
  QtTransferHost(CPelorinApp& app, QWidget* owner) : app_(app), owner_(owner) {}

  std::string Server() override;
  std::string Database() override;
  bool ReadClipboard(const char* format, std::string& text) override;
  void WriteClipboard(const std::string& plain, const std::string& symbols) override;
  int Ask(const std::string& text, unsigned style) override;
  void ShowProgress(bool show) override;
  bool SetProgress(int percent) override;
  void SetProgressMessage(const std::string& text) override;
  void RefreshTables() override;

 private:
  CPelorinApp& app_;
  QWidget* owner_;
};
