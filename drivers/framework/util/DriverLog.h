// The driver log: a text file in the folder "Log" beside the driver, named after the driver.
// When that folder cannot be used (an installed, read-only program folder) the log goes to the
// XDG state folder instead ($XDG_STATE_HOME or ~/.local/state, then "tessel/Log/").
// One log per driver; not thread-safe.
#pragma once

#include <string>

// The log folder for a module folder (with its trailing '/'): <moduleFolder>Log/ when it exists
// writable or can be created, else the XDG state fallback. Always ends in '/'.
std::string LogFolderFor(const std::string& moduleFolder);

// The log of a driver that writes beside the calling program: the log folder of the program's
// folder + the program's file name + ".txt".
std::string ProgramLogFilePath();

// Log folder of the current module + the module's file title + ".txt", in a static buffer.
const char* GetLogFilePath();

// Makes path the stored log path (for a log that lies elsewhere); closes an open log.
void SetLogFilePath(const char* path);

// Opens <log folder>/name for appending, creating the folder when missing (the state folder when
// that fails). 1 when the log is open (also when it already was), 0 for a null name or when it
// cannot be opened.
int OpenLogFile(const char* name);

// Opens the log at the stored path (GetLogFilePath when none was set) for appending, creating its
// folder when missing (the state folder when that fails). 1 when the log is open.
int OpenStoredLog();

// Empties the log when the file at the stored path (GetLogFilePath when none) is longer than
// maxBytes: deletes it and opens it again empty; it then stays open. A file that cannot be measured
// is left alone.
void LimitLogSize(long long maxBytes);

// Appends line and a line end to the open log and flushes; 1 when written, 0 when no log is open.
int WriteLogLine(const char* line);

// Opens the stored log when needed (OpenStoredLog) and appends "<source>: <line>" (WriteLogLine),
// source naming the part of the driver that writes; a failure to write is not reported.
void WriteStoredLogLine(const char* source, const std::string& line);

// Closes the log: 1 when it was open, else 0.
int CloseLogFile();
