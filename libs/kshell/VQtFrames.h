// The two frames a document can have: an MDI sub-window and a dock widget. Either tells the shell
// when the user closes it; a frame the shell itself closes says nothing.
#pragma once

#include "libs/kshell/KShellApi.h"
#include "libs/kshell/VCmdTarget.h"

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
  // The geometry the frame has, or returns to, when neither minimised nor maximised.
  QRect NormalGeometry() const;
  // Sets the normal geometry; a minimised or maximised frame keeps its state and returns to it.
  void SetNormalGeometry(const QRect& geometry);

 protected:
  void closeEvent(QCloseEvent* event) override;
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void NoteNormalGeometry();

  VIdDocument& document_;
  std::function<void()> closedByUser_;
  QRect normalGeometry_;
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
