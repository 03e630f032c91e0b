#pragma once

#include <string>

// The questions and notices of the explorer's pages; the Qt layer shows them as message boxes owned
// by the main window, tests answer them from a script.
enum class SheetIcon { Exclamation, Error };

class SheetPrompts {
 public:
  virtual ~SheetPrompts() = default;
  virtual void Notify(const std::string& text, SheetIcon icon) = 0;
  // OK and Cancel with the error icon; true for OK.
  virtual bool Confirm(const std::string& text) = 0;
  // Yes and No with the question icon; true for Yes.
  virtual bool Ask(const std::string& text) = 0;
  // The owner window handed to the data manager's name prompt (null when there is none).
  virtual void* OwnerWindow() = 0;
};
