#include "drivers/oracle/OracleLog.h"

#include "drivers/framework/util/DriverLog.h"

std::string OracleLogLine(std::time_t when, const std::string& message) {
  char text[64] = "";  // ctime_r needs 26 bytes
  std::string stamp = ctime_r(&when, text) ? text : "";
  if (!stamp.empty() && stamp.back() == '\n') stamp.pop_back();
  std::string line = stamp + "\t\t" + message;
  // A driver's diagnostics may span lines; the log keeps one line per error.
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  return line;
}

void WriteDriverLog(const std::string& message) {
  if (OpenLogFile("Oracle.txt")) WriteLogLine(OracleLogLine(std::time(nullptr), message).c_str());
}
