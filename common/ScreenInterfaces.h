#pragma once

#include <string>

// The small interfaces through which a program's core reaches the screen, with no toolkit in them.
// The Qt layer of each program implements them; tests implement them with scripted answers.

enum class MessageIcon { Information, Question, Exclamation, Stop };
enum class MessageButtons { Ok, YesNo };
enum class MessageAnswer { Ok, Yes, No };

class ScreenPrompts {
 public:
  virtual ~ScreenPrompts() = default;
  // A modal message box owned by the main window.
  virtual MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) = 0;
  // The main window's handle for prompts that the data manager shows (null when there is none).
  virtual void* OwnerWindow() = 0;
};

// One modal progress window at a time: a message line, a bar from 0 to 100 and a Cancel button.
class ProgressDisplay {
 public:
  virtual ~ProgressDisplay() = default;
  virtual void Open(const std::string& title, bool withCancel) = 0;
  virtual void SetPosition(int percent) = 0;
  virtual void SetMessage(const std::string& text) = 0;
  // Processes pending screen events (Escape cancels); true once the user has cancelled.
  virtual bool Pump() = 0;
  virtual void Close() = 0;
};

class ClipboardAccess {
 public:
  virtual ~ClipboardAccess() = default;
  // The clipboard's plain text, "" when it holds none.
  virtual std::string PlainText() = 0;
};
