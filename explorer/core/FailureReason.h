#pragma once

#include <string>
#include <vector>

#include "libs/dtmgr/NvDtMgr.h"

// The data manager's reason why the last copy, link or update failed, as ": reason" to end a
// message with; empty when it gave none.
inline std::string FailureReason() {
  char text[512] = "";
  return NvGetLastError(text, sizeof text) > 0 ? std::string(": ") + text : std::string();
}

// "Cannot <action> table "<table>"" ended by the data manager's reason, for a table the command
// could not <action> (copy, link, unlink, update).
inline std::string FailureText(const std::string& action, const std::string& table) {
  return "Cannot " + action + " table \"" + table + "\"" + FailureReason();
}

// The failures of a command over many tables as one message: a line each, and past a screenful
// how many more there were.
inline std::string FailureList(const std::vector<std::string>& failures) {
  constexpr std::size_t kShown = 10;
  std::string text;
  for (std::size_t i = 0; i < failures.size() && i < kShown; ++i) text += (i ? "\n" : "") + failures[i];
  if (failures.size() > kShown) text += "\nand " + std::to_string(failures.size() - kShown) + " more tables";
  return text;
}
