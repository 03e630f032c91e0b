// The engine's log: timestamped lines in "log.txt", opened by the engine's start and closed by its stop.
#pragma once

#include <ctime>
#include <string>

// Opens the log "log.txt" in the current folder, else $XDG_STATE_HOME/tessel/log.txt; without either
// the engine runs without a log.
void OpenEngineLog();
void CloseEngineLog();

// Appends "<ctime text without newline> - <message>\n" to the log and flushes it.
void WriteLog(const char* message);
// Logs "Series: <series> - " and "Model: <model> - " (each when given) followed by the message.
void WriteObjectLog(const char* seriesName, const char* modelName, const char* message);
// The log line for a moment, as WriteLog writes it.
std::string LogLine(std::time_t when, const char* message);
// Replaces the clock of the log lines (tests); null restores the system clock.
void SetLogClock(std::time_t (*clock)());
