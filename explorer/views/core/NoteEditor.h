#pragma once

#include "explorer/views/core/SheetPrompts.h"
#include "explorer/views/core/ViewTable.h"

#include <string>

// The "Notes" page without any toolkit: the table's free-text comment "SeriesNotes", read on every
// refresh and written by Save (only when changed) and Clear.
class NoteEditor {
 public:
  explicit NoteEditor(SheetPrompts& prompts) : prompts_(prompts) {}

  void Refresh(const ViewTable& table);

  const ViewTable& Shown() const { return shown_; }
  bool Enabled() const { return shown_.Selected(); }
  // False when the table cannot store notes: the page then only shows them.
  bool Writable() const { return writable_; }
  // The note as read; the editor shows it.
  const std::string& Text() const { return text_; }
  // Longest note the editor accepts (0: no limit known).
  int MaxLength() const { return maxLength_; }

  // Stores text when it differs from what was read; a failed write is reported and the note kept
  // in the editor. True when stored or nothing needed storing.
  bool Save(const std::string& text);
  // Empties the stored note; the editor is then to show it empty. False (told) when refused.
  bool Clear();
  // Tells the user that a note of more than max bytes cannot be stored.
  void NotifyTooLong(int max);

 private:
  bool Write(const std::string& text);

  SheetPrompts& prompts_;
  ViewTable shown_;
  std::string text_;
  int maxLength_ = 0;
  bool writable_ = false;
};

inline constexpr char kNotesComment[] = "SeriesNotes";
