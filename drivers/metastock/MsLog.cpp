/*
 * Writes one prefixed line to the driver log, opening it first.
 */
#include "drivers/metastock/MsLog.h"

#include "drivers/framework/util/DriverLog.h"

void WriteMetaStockLog(const std::string& line) {
  OpenStoredLog();
  WriteLogLine(("MetaStock: " + line).c_str());
}
