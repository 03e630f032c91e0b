/*
 * Holds one process-wide log handle that OpenEngineLog opens and CloseEngineLog closes. WriteLog
 * formats each line through LogLine, taking the time from the test clock when one is set, and
 * flushes it; while the log is closed, lines are dropped.
 */
#include "engine/core/EngineLog.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::FILE* g_log = nullptr;
std::time_t (*g_clock)() = nullptr;

std::FILE* OpenInStateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  // Neither variable set, or both empty: no log file.
  if (!(state && *state) && !(home && *home)) return nullptr;
  const std::filesystem::path folder =
      (state && *state ? std::filesystem::path(state) : std::filesystem::path(home) / ".local" / "state") / "tessel";
  std::error_code error;
  // Errors are ignored; a missing folder makes fopen fail and return null.
  std::filesystem::create_directories(folder, error);
  return std::fopen((folder / "log.txt").c_str(), "a+");
}

}  // namespace

void OpenEngineLog() {
  g_log = std::fopen("log.txt", "a+");
  if (!g_log) g_log = OpenInStateFolder();
}

void CloseEngineLog() {
  if (g_log) std::fclose(g_log);
  g_log = nullptr;
}

void SetLogClock(std::time_t (*clock)()) { g_clock = clock; }

std::string LogLine(std::time_t when, const char* message) {
  // ctime_r needs at least 26 bytes.
  char text[32] = {};
  // The ctime form: "Thu Dec 10 19:24:35 2026\n"; its first 24 characters start the line.
  if (!ctime_r(&when, text)) text[0] = '\0';
  // Keeping at most 24 characters drops the newline; a failed ctime_r gives an empty time, so the
  // line starts with " - ".
  std::string line(text, std::min<std::size_t>(24, std::char_traits<char>::length(text)));
  line += " - ";
  if (message) line += message;
  line += '\n';
  return line;
}

void WriteLog(const char* message) {
  if (!g_log) return;
  const std::string line = LogLine(g_clock ? g_clock() : std::time(nullptr), message);
  std::fputs(line.c_str(), g_log);
  std::fflush(g_log);
}

void WriteObjectLog(const char* seriesName, const char* modelName, const char* message) {
  std::string text;
  if (seriesName) text.append("Series: ").append(seriesName).append(" - ");
  if (modelName) text.append("Model: ").append(modelName).append(" - ");
  if (message) text.append(message);
  WriteLog(text.c_str());
}
