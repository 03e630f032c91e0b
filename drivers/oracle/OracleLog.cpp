#include "OracleLog.h"

#include "DriverLog.h"

std::string OracleLogLine(std::time_t when, const std::string& message) {
  char text[64] = "";  // ctime_r needs 26 bytes
  std::string stamp = ctime_r(&when, text) ? text : "";
  if (!stamp.empty() && stamp.back() == '\n') stamp.pop_back();
  return stamp + "\t\t" + message;
}

void WriteDriverLog(const std::string& message) {
  if (OpenLogFile("Oracle.txt")) WriteLogLine(OracleLogLine(std::time(nullptr), message).c_str());
}
