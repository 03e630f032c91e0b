#include "platform/registry/StoreDb.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <set>
#include <type_traits>

namespace nvreg {

namespace {

namespace fs = std::filesystem;

constexpr int kApplicationId = 0x4E565247;  // "NVRG": marks a file as a registry store
constexpr int kBusyTimeoutMs = 15000;

const char* const kSchema = R"(
  CREATE TABLE keys(
    id INTEGER PRIMARY KEY AUTOINCREMENT,  -- never reused, so a stale handle cannot reach a new key
    parent INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    UNIQUE(parent, name));
  CREATE TABLE vals(
    key INTEGER NOT NULL,
    name TEXT NOT NULL COLLATE NOCASE,
    type INTEGER NOT NULL,
    data BLOB NOT NULL,
    UNIQUE(key, name));
  INSERT INTO keys(id, parent, name) VALUES
    (1, 0, 'HKEY_CLASSES_ROOT'), (2, 0, 'HKEY_CURRENT_USER'), (3, 0, 'HKEY_LOCAL_MACHINE'),
    (4, 0, 'HKEY_USERS'), (5, 0, 'HKEY_PERFORMANCE_DATA'), (6, 0, 'HKEY_CURRENT_CONFIG'),
    (7, 0, 'HKEY_DYN_DATA');
  PRAGMA application_id = 1314280007;
  PRAGMA user_version = 1;
)";
static_assert(kApplicationId == 1314280007);

struct Connection {
  sqlite3* db = nullptr;
  std::string path;
  bool inMemory = false;  // the file does not exist yet: reads see an empty store
  bool failed = false;    // SQLite failed: the next call opens and checks the file afresh
  ~Connection() { Close(); }
  void Close() {
    sqlite3_close_v2(db);
    db = nullptr;
    path.clear();
    failed = false;
  }
};

// One connection serves every thread of the process; each transaction holds this lock from its
// BEGIN to its end, so no thread's failure can close or reopen the connection under another's
// statements, and the last failure's text is read whole. Constant-initialised and trivially
// destroyed: usable from any module's start-up and exit code.
std::mutex storeMutex;
static_assert(std::is_trivially_destructible_v<std::mutex>);

// Built on first use, not at load: a module's own static objects (a driver's application object)
// reach the store while the module is still being initialised.
Connection& TheConnection() {
  static Connection connection;
  return connection;
}

std::string& LastError() {
  static std::string text;
  return text;
}

LONG CodeFor(int sqliteResult) {
  switch (sqliteResult & 0xFF) {
    case SQLITE_NOMEM:
      return ERROR_OUTOFMEMORY;
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
    case SQLITE_AUTH:
      return ERROR_ACCESS_DENIED;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PROTOCOL:
      return ERROR_REGISTRY_IO_FAILED;
    default:
      return ERROR_BADDB;  // corrupt, not a database, or tables that are not ours
  }
}

// Records the failure; a damaged store is also told on standard error, once per file.
[[noreturn]] void Fail(LONG code, const std::string& detail) {
  LastError() = TheConnection().path + ": " + detail;
  TheConnection().failed = true;
  static std::set<std::string> told;
  if (code == ERROR_BADDB && told.insert(TheConnection().path).second) {
    std::fprintf(stderr, "registry store %s is damaged or not a registry store; it is left as it is\n",
                 LastError().c_str());
  }
  throw detail::StoreFailure{code};
}

[[noreturn]] void FailSqlite(sqlite3* db, int result) { Fail(CodeFor(result), sqlite3_errmsg(db)); }

void Exec(sqlite3* db, const char* sql) {
  const int result = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (result != SQLITE_OK) FailSqlite(db, result);
}

int64_t QueryInt(sqlite3* db, const char* sql) {
  detail::Statement statement(db, sql);
  return statement.Step() ? statement.Int(0) : 0;
}

bool FileHasContent(const std::string& path) {
  struct stat info {};
  return stat(path.c_str(), &info) == 0 && info.st_size > 0;
}

// Accepts our own file and a new, empty one (creating the schema when writing); anything else is
// a damaged or foreign file.
void CheckOrCreateSchema(sqlite3* db, const std::string& path, bool write) {
  // Under a shared lock, so that a process creating the store cannot be caught half-way.
  Exec(db, "BEGIN");
  int64_t id = 0, tables = 0, pages = 0;
  bool content = false;
  try {
    id = QueryInt(db, "PRAGMA application_id");
    tables = QueryInt(db, "SELECT count(*) FROM sqlite_master");
    pages = QueryInt(db, "PRAGMA page_count");
    content = FileHasContent(path);
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
  if (id == kApplicationId) return;
  // SQLite reads a file shorter than one page as an empty database; on disk it is still damaged.
  if (id != 0 || tables != 0 || (pages == 0 && content)) Fail(ERROR_BADDB, "not a registry store");
  if (!write) return;
  Exec(db, "BEGIN IMMEDIATE");
  try {
    // Another process may have created the schema while this one waited for the lock.
    if (QueryInt(db, "PRAGMA application_id") != kApplicationId) Exec(db, kSchema);
    Exec(db, "COMMIT");
  } catch (...) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    throw;
  }
}

void OpenMemory() {
  if (sqlite3_open(":memory:", &TheConnection().db) != SQLITE_OK) Fail(ERROR_OUTOFMEMORY, "cannot open memory store");
  TheConnection().inMemory = true;
  Exec(TheConnection().db, kSchema);
}

std::string DefaultStorePath() {
  if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/') {
    return std::string(config) + "/tessel/registry.db";
  }
  const char* home = std::getenv("HOME");
  return std::string(home ? home : "") + "/.config/tessel/registry.db";
}

// The store holds the drivers' login settings, so it is its user's alone, as ~/.pgpass is: the file
// is made 0600 (SQLite would make it readable by all) and an older, looser one is tightened; the
// folder is made 0700 when this call makes it, and the default folder is kept so. A folder named by
// NV_REGISTRY_PATH that existed before is left as it is: it may be shared, like /tmp.
void KeepPrivate(const std::string& path, bool write) {
  const fs::path folder = fs::path(path).parent_path();
  std::error_code error;
  if (write && !folder.empty()) {
    const bool made = !fs::exists(folder, error);
    fs::create_directories(folder, error);
    if (made || path == DefaultStorePath()) fs::permissions(folder, fs::perms::owner_all, error);
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) ::close(fd);
  }
  struct stat status {};
  if (::stat(path.c_str(), &status) == 0 && status.st_uid == ::geteuid() && (status.st_mode & 077))
    ::chmod(path.c_str(), status.st_mode & 0700);
}

void OpenFile(const std::string& path, bool write) {
  KeepPrivate(path, write);
  const int flags = SQLITE_OPEN_READWRITE | (write ? SQLITE_OPEN_CREATE : 0);
  const int result = sqlite3_open_v2(path.c_str(), &TheConnection().db, flags, nullptr);
  TheConnection().inMemory = false;
  if (result != SQLITE_OK) FailSqlite(TheConnection().db, result);
  sqlite3_busy_timeout(TheConnection().db, kBusyTimeoutMs);
  sqlite3_extended_result_codes(TheConnection().db, 1);
  CheckOrCreateSchema(TheConnection().db, path, write);
}

// The connection for this call, reopened when the store path changed or the file appeared.
sqlite3* Connect(bool write) {
  const std::string path = StorePath();
  const bool fileThere = FileHasContent(path);
  if (TheConnection().db && TheConnection().path == path && (!TheConnection().inMemory || (!write && !fileThere))) {
    return TheConnection().db;
  }
  TheConnection().Close();
  TheConnection().path = path;
  try {
    if (!write && !fileThere)
      OpenMemory();
    else
      OpenFile(path, write);
    // A file without our schema that was opened for reading is read as the empty store.
    if (!TheConnection().inMemory && QueryInt(TheConnection().db, "PRAGMA application_id") != kApplicationId) {
      sqlite3_close_v2(TheConnection().db);
      TheConnection().db = nullptr;
      OpenMemory();
    }
  } catch (...) {
    TheConnection().Close();
    throw;
  }
  return TheConnection().db;
}

}  // namespace

std::string StorePath() {
  if (const char* path = std::getenv("NV_REGISTRY_PATH"); path && *path) return path;
  return DefaultStorePath();
}

std::string LastStoreError() {
  std::lock_guard<std::mutex> guard(storeMutex);
  return LastError();
}

namespace detail {

Statement::Statement(sqlite3* db, const char* sql) : db_(db) {
  const int result = sqlite3_prepare_v2(db, sql, -1, &statement_, nullptr);
  if (result != SQLITE_OK) FailSqlite(db, result);
}

Statement::~Statement() { sqlite3_finalize(statement_); }

Statement& Statement::Bind(int index, int64_t value) {
  const int result = sqlite3_bind_int64(statement_, index, value);
  if (result != SQLITE_OK) FailSqlite(db_, result);
  return *this;
}

Statement& Statement::Bind(int index, std::string_view text) {
  const int result = sqlite3_bind_text64(statement_, index, text.data(), text.size(), SQLITE_TRANSIENT, SQLITE_UTF8);
  if (result != SQLITE_OK) FailSqlite(db_, result);
  return *this;
}

Statement& Statement::BindBlob(int index, const void* data, size_t size) {
  const int result = sqlite3_bind_blob64(statement_, index, size ? data : "", size, SQLITE_TRANSIENT);
  if (result != SQLITE_OK) FailSqlite(db_, result);
  return *this;
}

bool Statement::Step() {
  const int result = sqlite3_step(statement_);
  if (result == SQLITE_ROW) return true;
  if (result == SQLITE_DONE) return false;
  FailSqlite(db_, result);
}

void Statement::Reset() {
  sqlite3_reset(statement_);
  sqlite3_clear_bindings(statement_);
}

int64_t Statement::Int(int column) { return sqlite3_column_int64(statement_, column); }

std::string Statement::Text(int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement_, column));
  return std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(statement_, column)));
}

std::string_view Statement::Blob(int column) {
  const void* data = sqlite3_column_blob(statement_, column);
  const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_, column));
  return std::string_view(static_cast<const char*>(data), data ? size : 0);
}

LONG Transact(bool write, const std::function<LONG(sqlite3*)>& body) {
  std::lock_guard<std::mutex> guard(storeMutex);
  sqlite3* db = nullptr;
  try {
    db = Connect(write);
    Exec(db, write ? "BEGIN IMMEDIATE" : "BEGIN");
  } catch (const StoreFailure& failure) {
    TheConnection().Close();
    return failure.code;
  }
  try {
    const LONG code = body(db);
    if (code == ERROR_SUCCESS)
      Exec(db, "COMMIT");
    else
      sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return code;
  } catch (const StoreFailure& failure) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    if (TheConnection().failed) TheConnection().Close();
    return failure.code;
  } catch (const std::bad_alloc&) {
    sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    return ERROR_OUTOFMEMORY;
  }
}

const std::string& OpenStorePath() { return TheConnection().path; }

}  // namespace detail

}  // namespace nvreg
