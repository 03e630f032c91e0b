/*
 * Path text helpers and guarded file access built on POSIX calls. PathToTitle and PathToFolder
 * rewrite a caller's buffer in place. GetFileMode and FileExists build mode bits from stat and
 * access, and the executable bit comes from IsExecutableFile, which reads through SafeOpenFile and
 * so through OpenRegularFile. SafeOpenFile refuses DOS device names and anything existing that is
 * not a regular file, and it trims a trailing Ctrl-Z through TrimCtrlZ before appending.
 */
#include "drivers/framework/util/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <sstream>
#include <string>

namespace {

// Expects a lower-case word from IsDosDeviceName; com0, lpt0 and com10 are not devices.
bool IsDeviceWord(const std::string& word) {
  static const char* const kNames[] = {"con", "prn", "aux", "nul", "clock$", "conin$", "conout$"};
  if (std::find(std::begin(kNames), std::end(kNames), word) != std::end(kNames)) return true;
  // com1..com9 and lpt1..lpt9
  return word.size() == 4 && (word.compare(0, 3, "com") == 0 || word.compare(0, 3, "lpt") == 0) && word[3] >= '1' &&
         word[3] <= '9';
}

}  // namespace

char* PathToTitle(char* path) {
  if (!path) return path;
  const char* name = std::strrchr(path, '/');
  name = name ? name + 1 : path;
  // memmove is used because the name lies inside the same buffer. For example,
  // /data/archive.tar.gz becomes archive.tar.gz, and the last dot then cuts it to archive.tar.
  std::memmove(path, name, std::strlen(name) + 1);
  char* dot = std::strrchr(path, '.');
  if (dot && dot != path) *dot = '\0';  // a leading dot names a hidden file, not an extension
  return path;
}

char* PathToFolder(char* path) {
  if (!path) return path;
  // The slash is kept: /data/sql/prices.mdf gives /data/sql/, and a name with no slash becomes
  // empty.
  char* slash = std::strrchr(path, '/');
  if (slash)
    slash[1] = '\0';
  else
    path[0] = '\0';
  return path;
}

long long FileLength(const char* path) {
  FILE* file = path ? std::fopen(path, "rb") : nullptr;
  if (!file) return -1;
  long long length = -1;
  // ftello gives a 64-bit offset; when the seek fails the result stays -1.
  if (std::fseek(file, 0, SEEK_END) == 0) length = ftello(file);
  std::fclose(file);
  return length;
}

int GetFileMode(const char* path) {
  struct stat info {};
  if (!path || stat(path, &info) != 0) return kFileModeMissing;
  // For example, a readable and writable plain text file gives 0x8000 | 0x0100 | 0x0080 = 0x8180.
  int mode = S_ISDIR(info.st_mode) ? kFileModeFolder : kFileModeFile;
  if (access(path, R_OK) == 0) mode |= kFileModeReadable;
  if (access(path, W_OK) == 0) mode |= kFileModeWritable;
  if (IsExecutableFile(path)) mode |= kFileModeExecutable;
  return mode;
}

// kFileModeMissing has a zero low word, and every path found has the file or folder bit, so this
// mask tells the two apart.
int FileExists(const char* path) { return (GetFileMode(path) & 0xFFFF) != 0 ? 1 : 0; }

int OpenRegularFile(const char* path, struct stat* info) {
  // O_NONBLOCK keeps the open from waiting on a FIFO that has no writer; the file's kind is then
  // checked on the descriptor itself.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat own {};
  // F_SETFL with 0 clears O_NONBLOCK, so later reads block normally.
  if (fstat(fd, &own) != 0 || !S_ISREG(own.st_mode) || fcntl(fd, F_SETFL, 0) != 0) {
    // errno is saved before close can change it; a file that is not regular reports EINVAL.
    const int error = S_ISREG(own.st_mode) ? errno : EINVAL;
    close(fd);
    errno = error;
    return -1;
  }
  if (info) *info = own;
  return fd;
}

FILE* SafeOpenFile(const char* path, char mode) {
  if (!path || IsDosDeviceName(path)) return nullptr;
  // Devices, pipes and sockets can block or never end; only plain files are opened.
  struct stat info {};
  // For writing and appending, the kind is checked by path beforehand, and a missing path passes
  // so it can be created. Reading checks the opened descriptor instead.
  if (mode != 'r' && stat(path, &info) == 0 && !S_ISREG(info.st_mode)) return nullptr;
  switch (mode) {
    case 'r': {
      const int fd = OpenRegularFile(path);
      FILE* file = fd < 0 ? nullptr : fdopen(fd, "rb");
      // When fdopen fails, the descriptor is closed here.
      if (!file && fd >= 0) close(fd);
      return file;
    }
    case 'w':
      return std::fopen(path, "wb");
    case 'a':
      // TrimCtrlZ creates a missing file, so the append then opens an existing one.
      TrimCtrlZ(path);
      return std::fopen(path, "ab");
    default:
      return nullptr;
  }
}

int IsDosDeviceName(const char* path) {
  if (!path) return 0;
  std::string text(path);
  for (char& c : text) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // A blank becomes '_' so a name with blanks stays one word, for example "my con" becomes
    // "my_con"; both kinds of slash become blanks so each folder is its own word.
    if (c == ' ')
      c = '_';
    else if (c == '/' || c == '\\')
      c = ' ';
  }
  // Blanks out a drive prefix such as c:.
  if (text.size() > 2 && text[1] == ':') text[0] = text[1] = ' ';
  // Extensions vanish: a dot and everything after it up to the next word break.
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '.') continue;
    // For example, /data/NUL.txt gives the words data and nul, and prices.con leaves only prices.
    for (; i < text.size() && text[i] != ' '; ++i) text[i] = ' ';
  }
  std::istringstream words(text);
  for (std::string word; words >> word;) {
    if (IsDeviceWord(word)) return 1;
  }
  return 0;
}

int TrimCtrlZ(const char* path) {
  if (!path) return 0;
  // O_CREAT with 0666, less the umask, creates a missing file empty, and that counts as success.
  const int fd = open(path, O_RDWR | O_CREAT, 0666);
  if (fd < 0) return 0;
  int ok = 1;
  const off_t size = lseek(fd, 0, SEEK_END);
  char last = 0;
  // Only the last byte is checked, so when there are two trailing Ctrl-Z bytes one remains.
  if (size > 0 && pread(fd, &last, 1, size - 1) == 1 && last == 26) ok = ftruncate(fd, size - 1) == 0;
  close(fd);
  return ok;
}

int IsExecutableFile(const char* path) {
  // Goes through SafeOpenFile, so a device, FIFO or folder counts as not executable.
  FILE* file = SafeOpenFile(path, 'r');
  if (!file) return 0;
  unsigned char head[2] = {};
  const bool executable = std::fread(head, 1, 2, file) == 2 && head[0] == 'M' && head[1] == 'Z';
  std::fclose(file);
  return executable ? 1 : 0;
}
