// The MetaStock driver's log: Log/MetaStockDrv.txt beside the driver (trimmed when the driver
// loads), one line per refusal or failure that a result code alone does not explain.
#pragma once

#include <string>

// Appends "MetaStock: " and line, opening the log on first use. A failure to write is not reported.
void WriteMetaStockLog(const std::string& line);
