/*
 * Decides from a path's first bytes whether the layer may open it. The path must open without
 * blocking and be a regular file. It must not name a Jet or ACE engine, and it must carry SQLite's
 * header text and the layer's application id. A small holder closes the descriptor on every way
 * out, including each Raise.
 */
#include "platform/dao/DaoFileCheck.h"

#include "platform/dao/DaoCatalog.h"
#include "platform/dao/DaoError.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace dao::detail {

namespace {

// Reading this many bytes covers both the engine name at bytes 4 to 18 and SQLite's application id
// at bytes 68 to 71.
constexpr size_t kHeaderSize = 100;  // SQLite's file header

class FileHandle {
 public:
  explicit FileHandle(int fd) : fd_(fd) {}
  // A failed open leaves -1 here, so the Raise right after it has nothing to close.
  ~FileHandle() {
    if (fd_ >= 0) close(fd_);
  }
  int fd() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

void CheckFileHeader(const std::string& path) {
  // O_NONBLOCK: opening a pipe must not wait for a writer; the type is checked on the open file.
  FileHandle file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
  if (file.fd() < 0) Raise(kErrCannotOpen, "cannot open '" + path + "': " + std::strerror(errno));
  struct stat info {};
  // fstat on the opened descriptor checks the file actually read, not whatever the path names
  // later; a folder, /dev/null or a pipe stops here.
  if (fstat(file.fd(), &info) != 0 || !S_ISREG(info.st_mode)) Raise(kErrCannotOpen, "'" + path + "' is not a file");
  unsigned char header[kHeaderSize] = {};
  size_t got = 0;
  // read may return fewer bytes than asked, so this loops; end of file or an error stops it with
  // got short and the rest of header still zero.
  while (got < kHeaderSize) {
    const ssize_t n = read(file.fd(), header + got, kHeaderSize - got);
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  // Jet 3/4 and ACE write their engine's name at byte 4.
  if (got >= 19 && std::memcmp(header + 4, "Standard Jet DB", 15) == 0) {
    Raise(kErrAccessFile, "'" + path + "' is a Microsoft Access (Jet) database; real Access files are not opened");
  }
  if (got >= 19 && std::memcmp(header + 4, "Standard ACE DB", 15) == 0) {
    Raise(kErrAccessFile, "'" + path + "' is a Microsoft Access (ACE) database; real Access files are not opened");
  }
  // An empty or short file fails on got, and its zeroed id bytes cannot pass either.
  const bool sqlite = got == kHeaderSize && std::memcmp(header, "SQLite format 3", 16) == 0;
  // SQLite keeps the application id big-endian at offset 68, so the bytes are joined high first.
  const uint32_t id =
      (uint32_t{header[68]} << 24) | (uint32_t{header[69]} << 16) | (uint32_t{header[70]} << 8) | header[71];
  if (!sqlite || id != static_cast<uint32_t>(kApplicationId)) {
    Raise(kErrUnrecognizedFormat, "'" + path + "' is not a database of this program");
  }
}

}  // namespace dao::detail
