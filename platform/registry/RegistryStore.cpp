/*
 * Implements a subset of the registry API over an SQLite store with a keys table (id, parent,
 * name) and a vals table (key, name, type, data). Each call runs inside Transact, read-only or
 * writing, and resolves its handle through KeyIdOf. KeyIdOf maps the reserved root handles to
 * fixed rows and checks that any other handle belongs to the open store, grants the needed access
 * and still names an existing row. Open and create walk a backslash-separated path one child at a
 * time and hand back a heap KeyHandle that RegCloseKey frees. Query and enumeration calls copy
 * names and data into caller buffers under the same size rules.
 */
#include "platform/registry/RegistryStore.h"

#include "platform/registry/StoreDb.h"

#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <vector>

namespace nvreg {

// An open key: its row in the store and the access it was opened with.
struct KeyHandle {
  int64_t id;
  // The access requested at open time; later calls check their needed rights against it, not
  // against the parent's.
  REGSAM access;
  // Path of the store that was open when the handle was made; a handle from any other store is
  // rejected as invalid.
  std::string storePath;
};

namespace {

using detail::Statement;
using detail::StoreFailure;
using detail::Transact;

bool IsPredefined(HKEY key) {
  const auto value = reinterpret_cast<uintptr_t>(key);
  // Handles in the reserved range starting at 0x80000000, one per root, are never allocated and
  // need no freeing.
  return value >= 0x80000000u && value < 0x80000000u + detail::kRootCount;
}

// The key row a handle names, checked against the store; throws when the handle is unusable.
int64_t KeyIdOf(sqlite3* db, HKEY key, REGSAM needed) {
  if (IsPredefined(key))
    return detail::kFirstRootId + static_cast<int64_t>(reinterpret_cast<uintptr_t>(key) - 0x80000000u);
  if (!key || key->storePath != detail::OpenStorePath()) throw StoreFailure{ERROR_INVALID_HANDLE};
  // A needed value of 0 accepts any access.
  if ((key->access & needed) != needed) throw StoreFailure{ERROR_ACCESS_DENIED};
  Statement exists(db, "SELECT 1 FROM keys WHERE id = ?");
  // A handle outlives the key it names; using it after the key is deleted reports
  // ERROR_KEY_DELETED.
  if (!exists.Bind(1, key->id).Step()) throw StoreFailure{ERROR_KEY_DELETED};
  return key->id;
}

// The '\' separated names of a subkey path; an empty component is a malformed path.
std::vector<std::string_view> SplitSubKey(const char* subKey) {
  std::vector<std::string_view> names;
  // Null and empty both mean the key itself. The views point into subKey, so it must stay alive
  // while the names are used.
  std::string_view rest = subKey ? subKey : "";
  if (rest.empty()) return names;
  for (;;) {
    const size_t cut = rest.find('\\');
    names.push_back(rest.substr(0, cut));
    // A leading, trailing or doubled backslash yields an empty name, e.g. "Workspace\".
    if (names.back().empty()) throw StoreFailure{ERROR_BAD_PATHNAME};
    if (cut == std::string_view::npos) return names;
    rest.remove_prefix(cut + 1);
  }
}

// The child key id, or 0 when it does not exist.
int64_t FindChild(sqlite3* db, int64_t parent, std::string_view name) {
  Statement find(db, "SELECT id FROM keys WHERE parent = ? AND name = ?");
  // Returning 0 for absent relies on no key row having id 0.
  return find.Bind(1, parent).Bind(2, name).Step() ? find.Int(0) : 0;
}

// A handle to the key id of the store at storePath (taken inside the transaction that found it).
LONG NewHandle(int64_t id, REGSAM access, std::string storePath, HKEY* result) {
  try {
    *result = new KeyHandle{id, access, std::move(storePath)};
    return ERROR_SUCCESS;
  } catch (const std::bad_alloc&) {
    return ERROR_OUTOFMEMORY;
  }
}

// Copies a name with its terminator into a caller buffer of *length characters.
LONG CopyName(const std::string& name, char* buffer, DWORD* length) {
  if (!buffer || !length) return ERROR_INVALID_PARAMETER;
  // The buffer must also hold the terminator: a 7-character name needs *length of at least 8. On
  // ERROR_MORE_DATA, *length is left unchanged.
  if (name.size() >= *length) return ERROR_MORE_DATA;
  std::memcpy(buffer, name.c_str(), name.size() + 1);
  *length = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

// Hands out value data the way RegQueryValueEx does.
LONG CopyData(DWORD storedType, std::string_view bytes, DWORD* type, void* data, DWORD* size) {
  if (type) *type = storedType;
  if (data && !size) return ERROR_INVALID_PARAMETER;
  // With neither size nor data, only the type is reported.
  if (!size) return ERROR_SUCCESS;
  const DWORD capacity = *size;
  *size = static_cast<DWORD>(bytes.size());
  if (!data) return ERROR_SUCCESS;
  if (bytes.size() > capacity) return ERROR_MORE_DATA;
  if (!bytes.empty()) std::memcpy(data, bytes.data(), bytes.size());
  return ERROR_SUCCESS;
}

}  // namespace

const char* ErrorText(LONG error) {
  // Codes not listed fall through to a generic message.
  switch (error) {
    case ERROR_SUCCESS:
      return "The operation completed successfully.";
    case ERROR_FILE_NOT_FOUND:
      return "The system cannot find the file specified.";
    case ERROR_ACCESS_DENIED:
      return "Access is denied.";
    case ERROR_INVALID_HANDLE:
      return "The handle is invalid.";
    case ERROR_OUTOFMEMORY:
      return "Not enough memory resources are available to complete this operation.";
    case ERROR_BAD_NETPATH:
      return "The network path was not found.";
    case ERROR_INVALID_PARAMETER:
      return "The parameter is incorrect.";
    case ERROR_BAD_PATHNAME:
      return "The specified path is invalid.";
    case ERROR_MORE_DATA:
      return "More data is available.";
    case ERROR_NO_MORE_ITEMS:
      return "No more data is available.";
    case ERROR_BADDB:
      return "The configuration registry database is corrupt.";
    case ERROR_REGISTRY_IO_FAILED:
      return "An I/O operation initiated by the registry failed.";
    case ERROR_KEY_DELETED:
      return "Illegal operation attempted on a registry key that has been marked for deletion.";
    default:
      return "Unknown registry error.";
  }
}

LONG RegConnectRegistry(const char* machine, HKEY key, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // A named machine fails. Without one, the given handle itself is returned, not a new one.
  if (machine && *machine) return ERROR_BAD_NETPATH;  // the store holds this user's registry only
  *result = key;
  return ERROR_SUCCESS;
}

LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD, REGSAM access, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  int64_t id = 0;
  std::string storePath;
  const LONG code = Transact(false, [&](sqlite3* db) {
    // Opening needs no particular access on the parent, and the requested access is stored on the
    // new handle unchecked.
    id = KeyIdOf(db, key, 0);
    // The path is taken in the same transaction as the id, so the handle is tied to the store that
    // the id came from.
    storePath = detail::OpenStorePath();
    for (std::string_view name : SplitSubKey(subKey)) {
      id = FindChild(db, id, name);
      if (!id) return ERROR_FILE_NOT_FOUND;
    }
    return ERROR_SUCCESS;
  });
  // The handle is allocated only after the transaction has succeeded.
  return code == ERROR_SUCCESS ? NewHandle(id, access, std::move(storePath), result) : code;
}

LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD, const char*, DWORD, REGSAM access, const void*, HKEY* result,
                    DWORD* disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  int64_t id = 0;
  bool created = false;
  std::string storePath;
  const LONG code = Transact(true, [&](sqlite3* db) {
    // Creation needs KEY_CREATE_SUB_KEY on the starting handle only; new intermediate levels are
    // not checked.
    id = KeyIdOf(db, key, KEY_CREATE_SUB_KEY);
    storePath = detail::OpenStorePath();
    // Prepared once and reset after each row, so one statement inserts every missing level.
    // Creating "a\b\c" under a key without children adds three rows, each the parent of the next.
    Statement insert(db, "INSERT INTO keys(parent, name) VALUES (?, ?)");
    for (std::string_view name : SplitSubKey(subKey)) {
      if (const int64_t child = FindChild(db, id, name)) {
        id = child;
        continue;
      }
      insert.Bind(1, id).Bind(2, name).Step();
      insert.Reset();
      // The new row's id becomes the parent for the next name.
      id = sqlite3_last_insert_rowid(db);
      created = true;
    }
    return ERROR_SUCCESS;
  });
  if (code != ERROR_SUCCESS) return code;
  // REG_CREATED_NEW_KEY is reported when any level was added, even if the earlier levels existed.
  if (disposition) *disposition = created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  return NewHandle(id, access, std::move(storePath), result);
}

LONG RegCloseKey(HKEY key) {
  // Root handles were never allocated, so closing one does nothing.
  if (IsPredefined(key)) return ERROR_SUCCESS;
  if (!key) return ERROR_INVALID_HANDLE;
  delete key;
  return ERROR_SUCCESS;
}

LONG RegDeleteKey(HKEY key, const char* subKey) {
  return Transact(true, [&](sqlite3* db) {
    int64_t id = KeyIdOf(db, key, 0);
    const auto names = SplitSubKey(subKey);
    if (names.empty()) return ERROR_ACCESS_DENIED;  // a key cannot delete itself through an empty path
    for (std::string_view name : names) {
      id = FindChild(db, id, name);
      if (!id) return ERROR_FILE_NOT_FOUND;
    }
    Statement children(db, "SELECT 1 FROM keys WHERE parent = ? LIMIT 1");
    // Only a key without subkeys can be deleted; its values go with it.
    if (children.Bind(1, id).Step()) return ERROR_ACCESS_DENIED;
    Statement(db, "DELETE FROM vals WHERE key = ?").Bind(1, id).Step();
    // Open handles to the removed key stay allocated until closed; KeyIdOf rejects them.
    Statement(db, "DELETE FROM keys WHERE id = ?").Bind(1, id).Step();
    return ERROR_SUCCESS;
  });
}

LONG RegDeleteValue(HKEY key, const char* valueName) {
  return Transact(true, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_SET_VALUE);
    // A null value name is stored and looked up as the empty name.
    Statement(db, "DELETE FROM vals WHERE key = ? AND name = ?").Bind(1, id).Bind(2, valueName ? valueName : "").Step();
    // sqlite3_changes counts the rows the DELETE removed, so a missing value reports
    // ERROR_FILE_NOT_FOUND.
    return sqlite3_changes(db) ? ERROR_SUCCESS : ERROR_FILE_NOT_FOUND;
  });
}

LONG RegSetValueEx(HKEY key, const char* valueName, DWORD, DWORD type, const void* data, DWORD size) {
  // Null data is allowed only with size 0, which stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  return Transact(true, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_SET_VALUE);
    // An existing value keeps its place in the enumeration order and its written name.
    Statement(db,
              "INSERT INTO vals(key, name, type, data) VALUES (?, ?, ?, ?) "
              "ON CONFLICT(key, name) DO UPDATE SET type = excluded.type, data = excluded.data")
        .Bind(1, id)
        .Bind(2, valueName ? valueName : "")
        .Bind(3, type)
        .BindBlob(4, data, size)
        .Step();
    return ERROR_SUCCESS;
  });
}

LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD*, DWORD* type, void* data, DWORD* size) {
  return Transact(false, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_QUERY_VALUE);
    Statement read(db, "SELECT type, data FROM vals WHERE key = ? AND name = ?");
    if (!read.Bind(1, id).Bind(2, valueName ? valueName : "").Step()) return ERROR_FILE_NOT_FOUND;
    // The stored type is reported even when the buffer turns out too small.
    return CopyData(static_cast<DWORD>(read.Int(0)), read.Blob(1), type, data, size);
  });
}

LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength) {
  return Transact(false, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_ENUMERATE_SUB_KEYS);
    // Each call reruns the query; ordering by name keeps the indexes stable while no subkey of
    // this parent is added or removed.
    Statement read(db, "SELECT name FROM keys WHERE parent = ? ORDER BY name LIMIT 1 OFFSET ?");
    if (!read.Bind(1, id).Bind(2, index).Step()) return ERROR_NO_MORE_ITEMS;
    return CopyName(read.Text(0), name, nameLength);
  });
}

LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD*, DWORD* type, void* data,
                  DWORD* dataLength) {
  return Transact(false, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_QUERY_VALUE);
    // Values enumerate in insertion order, since an update keeps the row id.
    Statement read(db, "SELECT name, type, data FROM vals WHERE key = ? ORDER BY rowid LIMIT 1 OFFSET ?");
    if (!read.Bind(1, id).Bind(2, index).Step()) return ERROR_NO_MORE_ITEMS;
    // When the name does not fit, the type and data are left untouched.
    const LONG code = CopyName(read.Text(0), name, nameLength);
    return code != ERROR_SUCCESS ? code
                                 : CopyData(static_cast<DWORD>(read.Int(1)), read.Blob(2), type, data, dataLength);
  });
}

LONG RegQueryInfoKey(HKEY key, KeyInfo* info) {
  if (!info) return ERROR_INVALID_PARAMETER;
  return Transact(false, [&](sqlite3* db) {
    const int64_t id = KeyIdOf(db, key, KEY_QUERY_VALUE);
    // Name lengths are byte counts of the stored text, and coalesce gives 0 when there are no
    // rows.
    Statement keys(db, "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0) FROM keys WHERE parent = ?");
    keys.Bind(1, id).Step();
    Statement vals(db,
                   "SELECT count(*), coalesce(max(length(CAST(name AS BLOB))), 0), coalesce(max(length(data)), 0) "
                   "FROM vals WHERE key = ?");
    vals.Bind(1, id).Step();
    *info = KeyInfo{static_cast<DWORD>(keys.Int(0)), static_cast<DWORD>(keys.Int(1)), static_cast<DWORD>(vals.Int(0)),
                    static_cast<DWORD>(vals.Int(1)), static_cast<DWORD>(vals.Int(2))};
    return ERROR_SUCCESS;
  });
}

}  // namespace nvreg
