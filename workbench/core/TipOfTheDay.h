// The tips of the tip-of-the-day dialog: one tip a line in "tips.txt", and where the next tip lies
// in the profile section "Tip" ("StartUp", "FilePos", "TimeStamp").
#pragma once

#include <cstdio>
#include <memory>
#include <string>

// "tips.txt" beside the program when it is there, else in the current folder.
std::string FindTipsFile();

class TipOfTheDay {
 public:
  // Reads the profile and opens the tips file at path. A file whose modification time differs from
  // "TimeStamp" starts again at its first tip (and the time is kept); an offset beyond the file marks
  // it corrupted and starts at its first tip. Without a file the tip is "Tips not found".
  explicit TipOfTheDay(const std::string& path);
  // Keeps the offset of the next tip in "FilePos".
  ~TipOfTheDay();
  TipOfTheDay(const TipOfTheDay&) = delete;
  TipOfTheDay& operator=(const TipOfTheDay&) = delete;

  // There are tips to step through: the file opened and holds at least one tip line.
  bool HasTips() const { return file_ && !noTips_; }
  // The stored offset pointed outside the file (show "Tips file corrupted" once).
  bool Corrupted() const { return corrupted_; }
  const std::string& Tip() const { return tip_; }
  // Moves to the next tip line, from the start again after the last one. A line that begins with a
  // blank, a tab, a line end or ';' is no tip.
  void NextTip();

  // "StartUp" holds 1 when the dialog is not to be shown at start-up.
  static bool ShowAtStartup();
  static void SetShowAtStartup(bool show);

 private:
  bool ReadTipFromHere();

  std::unique_ptr<FILE, int (*)(FILE*)> file_{nullptr, &std::fclose};
  std::string tip_;
  bool corrupted_ = false;
  bool noTips_ = false;
};
