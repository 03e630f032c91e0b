// The two frames a document can have: an MDI sub-window and a dock widget. Either tells the shell
// when the user closes it; a frame the shell itself closes says nothing.
#pragma once

#include "KShellApi.h"
#include "VCmdTarget.h"

#include <QDockWidget>
#include <QMdiSubWindow>

#include <functional>

class VIdDocument;

class KSHELL_API VMdiChildFrame : public QMdiSubWindow, public VCmdTarget {
  Q_OBJECT
 public:
  VMdiChildFrame(VIdDocument& document, std::function<void()> closedByUser);
  VIdDocument& Document() const { return document_; }
  // Deletes the frame without telling the shell.
  void CloseQuietly();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  VIdDocument& document_;
  std::function<void()> closedByUser_;
};

class KSHELL_API VDockFrame : public QDockWidget, public VCmdTarget {
  Q_OBJECT
 public:
  VDockFrame(VIdDocument& document, std::function<void()> closedByUser, QWidget* parent);
  VIdDocument& Document() const { return document_; }
  void CloseQuietly();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  VIdDocument& document_;
  std::function<void()> closedByUser_;
};
