/*
 * Keeps one process-wide log file open in g_log and decides where that file lives. LogFolderFor
 * picks the folder without creating it: the Log folder beside a module when usable, else the XDG
 * state folder. OpenAt creates the folder, opens the file and records the opened path in
 * g_log.path. OpenLogFile and OpenStoredLog try the chosen folder first and the state folder
 * second, and WriteLogLine appends to whatever log is open. The stored path survives CloseLogFile,
 * so a later OpenStoredLog reopens the same file.
 */
#include "drivers/framework/util/DriverLog.h"

#include "common/ModulePath.h"
#include "common/ProgramPath.h"
#include "drivers/framework/util/FileUtil.h"
#include "drivers/framework/util/StringUtil.h"

#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Closes the log when the driver is unloaded.
struct LogState {
  // Path of the open log, or the path that OpenStoredLog and LimitLogSize will use; empty means
  // GetLogFilePath's default.
  char path[PATH_MAX] = {};
  // Null while no log is open; WriteLogLine then writes nothing and returns 0.
  FILE* file = nullptr;
  ~LogState() {
    if (file) std::fclose(file);
  }
} g_log;

// Buffer returned by GetLogFilePath; each call overwrites it.
char g_defaultPath[PATH_MAX];

bool IsWritableFolder(const std::string& folder) {
  std::error_code error;
  return fs::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0;
}

std::string StateFolder() {
  const char* state = std::getenv("XDG_STATE_HOME");
  // Only an absolute XDG_STATE_HOME is used; a relative one falls through to HOME.
  if (state && *state == '/') return std::string(state) + "/tessel/Log/";
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.local/state/tessel/Log/";
}

// Opens path for appending in text mode; when that fails, creates its folder and tries once more.
bool OpenAt(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "a+");
  if (!file) {
    std::error_code error;
    // The error is ignored here, because the second fopen decides the result.
    fs::create_directories(fs::path(path).parent_path(), error);
    file = std::fopen(path.c_str(), "a+");
  }
  if (!file) return false;
  // The path is recorded only after a successful open, so g_log.path names the file actually
  // written, a fallback file included.
  g_log.file = file;
  CopyBounded(g_log.path, path.c_str(), sizeof g_log.path);
  return true;
}

}  // namespace

std::string ProgramLogFilePath() {
  return LogFolderFor(GetProgramFolder()) + fs::path(GetProgramFilePath()).filename().string() + ".txt";
}

std::string LogFolderFor(const std::string& moduleFolder) {
  // Decided without creating anything: the folder is made only when the log is opened.
  const std::string beside = moduleFolder + "Log/";
  std::error_code error;
  // An existing Log must itself be a writable folder, while a missing one only needs a writable
  // parent so it can be created later. An empty module folder is tested as the current folder.
  const bool usable = fs::exists(beside, error) ? IsWritableFolder(beside)
                                                : IsWritableFolder(moduleFolder.empty() ? "." : moduleFolder);
  return usable ? beside : StateFolder();
}

const char* GetLogFilePath() {
  char title[PATH_MAX];
  // PathToTitle trims the copy in place to the bare name, for example /x/drv.so to drv.
  PathToTitle(CopyBounded(title, GetModuleFilePath(), sizeof title));
  const std::string path = LogFolderFor(GetModuleFolder()) + title + ".txt";
  return CopyBounded(g_defaultPath, path.c_str(), sizeof g_defaultPath);
}

void SetLogFilePath(const char* path) {
  CloseLogFile();
  CopyBounded(g_log.path, path, sizeof g_log.path);
}

int OpenLogFile(const char* name) {
  if (!name) return 0;
  if (g_log.file) return 1;
  // The state folder is tried only when the module's log folder cannot be opened or created.
  return OpenAt(LogFolderFor(GetModuleFolder()) + name) || OpenAt(StateFolder() + name) ? 1 : 0;
}

int OpenStoredLog() {
  if (g_log.file) return 1;
  // An empty stored path, whether never set or set to "", takes the default.
  if (!g_log.path[0]) CopyBounded(g_log.path, GetLogFilePath(), sizeof g_log.path);
  // Copied because OpenAt rewrites g_log.path from its argument.
  const std::string path = g_log.path;
  // The fallback keeps the file name and moves only the folder.
  return OpenAt(path) || OpenAt(StateFolder() + fs::path(path).filename().string()) ? 1 : 0;
}

void LimitLogSize(long long maxBytes) {
  if (!g_log.path[0]) CopyBounded(g_log.path, GetLogFilePath(), sizeof g_log.path);
  // A missing or unreadable file measures -1 and is left alone, so it is not created here. For
  // example, a limit of 100000 keeps a 100000-byte file and empties a 100001-byte one.
  if (FileLength(g_log.path) <= maxBytes) return;
  const std::string path = g_log.path;
  CloseLogFile();
  std::remove(path.c_str());
  // Reopened at the same path with no state-folder fallback; when this fails the log stays closed.
  OpenAt(path);
}

int WriteLogLine(const char* line) {
  if (!g_log.file || !line) return 0;
  const bool written = std::fputs(line, g_log.file) >= 0 && std::fputc('\n', g_log.file) != EOF;
  // Each line is flushed so it is on disk when the call returns; 1 needs both the write and the
  // flush to succeed.
  return std::fflush(g_log.file) == 0 && written ? 1 : 0;
}

void WriteStoredLogLine(const char* source, const std::string& line) {
  OpenStoredLog();
  // source must not be null, since it is turned into a std::string.
  WriteLogLine((std::string(source) + ": " + line).c_str());
}

int CloseLogFile() {
  if (!g_log.file) return 0;
  std::fclose(g_log.file);
  // g_log.path is kept, so OpenStoredLog reopens the same file.
  g_log.file = nullptr;
  return 1;
}
