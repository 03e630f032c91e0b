// The registry store: keys, values and the Win32 registry calls that the suite uses, kept in one
// SQLite file per user. Key and value names compare without case (ASCII) and keep their written
// case; subkeys enumerate in name order, values in the order they were first written.
//
// Where the store lives: $NV_REGISTRY_PATH, else $XDG_CONFIG_HOME/tessel/registry.db, else
// ~/.config/tessel/registry.db. The file is created on the first write; until then the store reads
// as empty. Every call is one SQLite transaction, so processes sharing the file lose nothing.
// A damaged or foreign file makes every call fail with ERROR_BADDB and is never modified.
//
// Calls return Win32 error codes (ERROR_SUCCESS, ERROR_FILE_NOT_FOUND, ERROR_MORE_DATA, ...).
// Calls may come from several threads at once and run one after the other; a handle is used by one
// thread at a time.
#pragma once

#include <cstdint>
#include <string>

namespace nvreg {

using LONG = int32_t;
using DWORD = uint32_t;
using REGSAM = uint32_t;
struct KeyHandle;
using HKEY = KeyHandle*;

// Predefined roots, in the order of the path grammar's root table.
inline HKEY const HKEY_CLASSES_ROOT = reinterpret_cast<HKEY>(uintptr_t{0x80000000});
inline HKEY const HKEY_CURRENT_USER = reinterpret_cast<HKEY>(uintptr_t{0x80000001});
inline HKEY const HKEY_LOCAL_MACHINE = reinterpret_cast<HKEY>(uintptr_t{0x80000002});
inline HKEY const HKEY_USERS = reinterpret_cast<HKEY>(uintptr_t{0x80000003});
inline HKEY const HKEY_PERFORMANCE_DATA = reinterpret_cast<HKEY>(uintptr_t{0x80000004});
inline HKEY const HKEY_CURRENT_CONFIG = reinterpret_cast<HKEY>(uintptr_t{0x80000005});
inline HKEY const HKEY_DYN_DATA = reinterpret_cast<HKEY>(uintptr_t{0x80000006});

constexpr LONG ERROR_SUCCESS = 0;
constexpr LONG ERROR_FILE_NOT_FOUND = 2;
constexpr LONG ERROR_ACCESS_DENIED = 5;
constexpr LONG ERROR_INVALID_HANDLE = 6;
constexpr LONG ERROR_OUTOFMEMORY = 14;
constexpr LONG ERROR_BAD_NETPATH = 53;
constexpr LONG ERROR_INVALID_PARAMETER = 87;
constexpr LONG ERROR_BAD_PATHNAME = 161;
constexpr LONG ERROR_MORE_DATA = 234;
constexpr LONG ERROR_NO_MORE_ITEMS = 259;
constexpr LONG ERROR_BADDB = 1009;
constexpr LONG ERROR_KEY_DELETED = 1018;
constexpr LONG ERROR_REGISTRY_IO_FAILED = 1016;

constexpr DWORD REG_NONE = 0;
constexpr DWORD REG_SZ = 1;
constexpr DWORD REG_EXPAND_SZ = 2;
constexpr DWORD REG_BINARY = 3;
constexpr DWORD REG_DWORD = 4;

constexpr REGSAM KEY_QUERY_VALUE = 0x0001;
constexpr REGSAM KEY_SET_VALUE = 0x0002;
constexpr REGSAM KEY_CREATE_SUB_KEY = 0x0004;
constexpr REGSAM KEY_ENUMERATE_SUB_KEYS = 0x0008;
constexpr REGSAM KEY_READ = 0x20019;
constexpr REGSAM KEY_WRITE = 0x20006;
constexpr REGSAM KEY_ALL_ACCESS = 0xF003F;

constexpr DWORD REG_CREATED_NEW_KEY = 1;
constexpr DWORD REG_OPENED_EXISTING_KEY = 2;

// Counts and longest lengths (bytes, without terminator) of a key's direct subkeys and values.
struct KeyInfo {
  DWORD subKeys = 0;
  DWORD maxSubKeyLength = 0;
  DWORD values = 0;
  DWORD maxValueNameLength = 0;
  DWORD maxValueLength = 0;
};

// Path of the store file for this process (see above).
std::string StorePath();

// The detail of the last store failure in this module ("<file>: file is not a database"), or empty.
std::string LastStoreError();

// Text for a Win32 error code of these calls ("The system cannot find the file specified.").
const char* ErrorText(LONG error);

// A local machine (null or empty name) gives back key; any other machine is unreachable: ERROR_BAD_NETPATH.
LONG RegConnectRegistry(const char* machine, HKEY key, HKEY* result);

// Opens subKey ('\' separated, empty for key itself) below key with the access mask.
LONG RegOpenKeyEx(HKEY key, const char* subKey, DWORD options, REGSAM access, HKEY* result);

// Opens subKey below key, creating every missing key of the path; disposition (may be null) tells which.
// Needs KEY_CREATE_SUB_KEY on key. The class, options and security arguments are accepted and ignored.
LONG RegCreateKeyEx(HKEY key, const char* subKey, DWORD reserved, const char* className, DWORD options, REGSAM access,
                    const void* security, HKEY* result, DWORD* disposition);

// Releases a handle (predefined roots need none).
LONG RegCloseKey(HKEY key);

// Deletes subKey below key with its values; ERROR_ACCESS_DENIED while it has subkeys or names a root.
LONG RegDeleteKey(HKEY key, const char* subKey);

// Deletes a value ("" is the default value). Needs KEY_SET_VALUE.
LONG RegDeleteValue(HKEY key, const char* valueName);

// Writes size bytes of data as the value ("" is the default value). Needs KEY_SET_VALUE.
LONG RegSetValueEx(HKEY key, const char* valueName, DWORD reserved, DWORD type, const void* data, DWORD size);

// Reads a value. With data null only type and *size are filled; with *size too small the call gives
// ERROR_MORE_DATA and *size the needed size. Needs KEY_QUERY_VALUE.
LONG RegQueryValueEx(HKEY key, const char* valueName, DWORD* reserved, DWORD* type, void* data, DWORD* size);

// The index-th subkey name into name (*nameLength characters with terminator; on success the length
// without it). ERROR_MORE_DATA when it does not fit, ERROR_NO_MORE_ITEMS past the end.
// Needs KEY_ENUMERATE_SUB_KEYS.
LONG RegEnumKeyEx(HKEY key, DWORD index, char* name, DWORD* nameLength);

// The index-th value like RegEnumKeyEx, with its type and data as RegQueryValueEx (each may be null).
// Needs KEY_QUERY_VALUE.
LONG RegEnumValue(HKEY key, DWORD index, char* name, DWORD* nameLength, DWORD* reserved, DWORD* type, void* data,
                  DWORD* dataLength);

// Counts and longest names of key. Needs KEY_QUERY_VALUE.
LONG RegQueryInfoKey(HKEY key, KeyInfo* info);

}  // namespace nvreg
