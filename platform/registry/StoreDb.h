// The SQLite side of the registry store: finding and opening the file, its schema, one transaction
// per call, and turning SQLite failures into Win32 error codes. Internal to the registry layer.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <sqlite3.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace nvreg::detail {

// Thrown inside a transaction body to end it with code; the transaction is rolled back.
struct StoreFailure {
  LONG code;
};

// One prepared statement; every SQLite failure throws StoreFailure with the mapped code.
class Statement {
 public:
  Statement(sqlite3* db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, std::string_view text);
  Statement& BindBlob(int index, const void* data, size_t size);
  bool Step();  // true while a row is there
  void Reset();

  int64_t Int(int column);
  std::string Text(int column);
  std::string_view Blob(int column);

 private:
  sqlite3* db_;
  sqlite3_stmt* statement_ = nullptr;
};

// Runs body in one transaction on the current store file and returns what it returns, or the code
// of the failure that ended it. A read on a store without a file sees the empty store; a write
// creates the file first. Transactions of all threads run one after the other; a body must not
// start another.
LONG Transact(bool write, const std::function<LONG(sqlite3*)>& body);

// The path of the store of the running transaction (only inside a body); handles remember it.
const std::string& OpenStorePath();

// Fixed ids of the root keys: the predefined handle's low bits + 1.
constexpr int64_t kFirstRootId = 1;
constexpr int64_t kRootCount = 7;

}  // namespace nvreg::detail
