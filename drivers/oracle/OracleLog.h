// The Oracle driver's log "Oracle.txt" in the folder "Log" beside the driver: one line per caught
// database error, never trimmed.
#pragma once

#include "drivers/oracle/OraSession.h"

#include <ctime>
#include <string>

// The local time of when in the C library's ctime form without its line end, two tabs, message
// (its line breaks made spaces).
std::string OracleLogLine(std::time_t when, const std::string& message);

// Appends OracleLogLine(now, message), opening the log on first use; dropped when it cannot be opened.
void WriteDriverLog(const std::string& message);

// Runs work; a database error is written to the log and gives failure.
template <class R, class Work>
R OraLogged(R failure, Work&& work) {
  try {
    return work();
  } catch (const OraError& error) {
    WriteDriverLog(error.what());
    return failure;
  }
}
