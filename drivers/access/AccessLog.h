// The Access driver's log: Log/Access.txt beside the driver (trimmed at load), one line per
// refusal or failure that no result code explains.
#pragma once

#include <string>

// Appends line, opening the log on first use. Failures to write are not reported.
void WriteAccessLog(const std::string& line);
