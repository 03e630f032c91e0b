/*
 * Writes a prefixed log line, opening a log file named after the module and retrying once when the
 * first write fails.
 */
#include "drivers/access/AccessLog.h"

#include "drivers/framework/util/DriverLog.h"
#include "platform/registry/ModuleFile.h"

void WriteAccessLog(const std::string& line) {
  const std::string text = "MS Access: " + line;
  if (WriteLogLine(text.c_str())) return;
  if (OpenLogFile((nvreg::CurrentModuleTitle() + ".txt").c_str())) WriteLogLine(text.c_str());
}
