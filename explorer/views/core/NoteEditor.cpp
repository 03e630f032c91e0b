#include "explorer/views/core/NoteEditor.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>

void NoteEditor::Refresh(const ViewTable& table) {
  shown_ = table.Selected() ? table : ViewTable{};
  text_.clear();
  maxLength_ = 0;
  writable_ = false;
  if (!shown_.Selected()) return;
  const int max = MaxCommentText(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str());
  const bool held = ReadComment(shown_, kNotesComment, std::max(max, 0) + 1, text_);
  // A driver that writes comments may still keep only names of its own (MetaStock's index fields).
  writable_ = NvCanSetComment(shown_.server.c_str(), shown_.database.c_str(), shown_.table.c_str()) != 0 &&
              (held || CanStoreComment(shown_, kNotesComment));
  // Also before the first note is saved: the editor then never takes more than can be stored.
  if (max > 1) maxLength_ = max - 1;
}

bool NoteEditor::Save(const std::string& text) {
  if (!shown_.Selected() || text == text_) return true;
  if (!Write(text)) return false;
  text_ = text;
  return true;
}

bool NoteEditor::Clear() {
  if (!shown_.Selected()) return true;
  if (!Write("")) return false;
  text_.clear();
  return true;
}

bool NoteEditor::Write(const std::string& text) {
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  const int max = MaxCommentText(s, d, t);
  // A note the table cannot hold whole is refused rather than stored cut short.
  const bool fits = max <= 0 || static_cast<int>(text.size()) < max;
  if (fits && SetCommentText(s, d, t, kNotesComment, text.c_str(), max) > 0) {
    // Not on disk is not saved: the editor keeps the note as unsaved so that Save can try again.
    if (SaveTable(shown_)) return true;
    prompts_.Notify(NotSavedText(shown_), SheetIcon::Error);
    return false;
  }
  if (fits)
    prompts_.Notify("Cannot save the notes.", SheetIcon::Exclamation);
  else
    NotifyTooLong(max - 1);
  return false;
}

void NoteEditor::NotifyTooLong(int max) {
  prompts_.Notify("The notes are too long to be saved: at most " + std::to_string(max) + " characters fit.",
                  SheetIcon::Exclamation);
}
