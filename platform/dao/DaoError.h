// Errors of the DAO-like layer. Each carries the number that Jet gives the same condition, so that
// callers and logs speak one language with the files' original engine.
#pragma once

#include <stdexcept>
#include <string>

namespace dao {

enum ErrorCode {
  kErrNoCurrentRecord = 3021,
  kErrDuplicateKey = 3022,
  kErrNotInEdit = 3020,
  kErrCannotOpen = 3024,  // file missing, not a file, or unreadable
  kErrObjectNotFound = 3011,
  kErrTableExists = 3010,
  kErrInvalidName = 3125,
  kErrFieldTooSmall = 3163,  // text longer than its field
  kErrRecordDeleted = 3167,
  kErrTooManyFields = 3190,
  kErrDuplicateName = 3191,
  kErrDatabaseExists = 3204,
  kErrTableInUse = 3211,
  kErrLocked = 3260,
  kErrNoFields = 3264,
  kErrItemNotFound = 3265,
  kErrFieldInIndex = 3280,
  kErrNotOpen = 3420,
  kErrConversion = 3421,
  kErrRequired = 3314,            // null in a required field
  kErrZeroLength = 3315,          // "" where zero length is refused
  kErrUnrecognizedFormat = 3343,  // not a file of this layer
  kErrAccessFile = 3344,          // a real Jet or ACE database
  kErrDamaged = 3049,             // a table whose pages or fields cannot be read
  kErrInvalidArgument = 3001,
  kErrNoTransaction = 3034,  // commit or rollback without BeginTrans
  kErrEngine = 3000,         // SQLite failed (full disk, I/O, corruption)
};

class DaoError : public std::runtime_error {
 public:
  DaoError(int code, const std::string& message) : std::runtime_error(message), code_(code) {}
  int Code() const { return code_; }

 private:
  int code_;
};

[[noreturn]] inline void Raise(int code, const std::string& message) { throw DaoError(code, message); }

}  // namespace dao
