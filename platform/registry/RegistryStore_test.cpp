/*
 * Tests the registry store only through its public calls, each test on a fresh file that the
 * fixture names through NV_REGISTRY_PATH and exposes as path_ inside folder_. The helpers create
 * keys below HKEY_CURRENT_USER, write strings with their terminator and list subkey or value names
 * by index until the first failing call. The tests cover name case, value round trips, enumeration
 * order and limits, deletion and stale handles, access masks, lazy file creation, file
 * permissions, damaged or foreign files, and two processes writing at once.
 */
#include "platform/registry/RegistryStore.h"

#include "tests/support/RegistryTestStore.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

using namespace nvreg;
namespace fs = std::filesystem;

namespace {

// Failure is a non-fatal expectation tagged with the path, so the caller still gets whatever
// handle the call left and must close it.
HKEY Create(const char* path, REGSAM access = KEY_ALL_ACCESS, DWORD* disposition = nullptr) {
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, path, 0, nullptr, 0, access, nullptr, &key, disposition), ERROR_SUCCESS)
      << path;
  return key;
}

LONG SetString(HKEY key, const char* name, const std::string& text, DWORD type = REG_SZ) {
  // The size counts the terminator: "Pelorin" is 7 characters and is stored as 8 bytes, which the
  // round-trip test expects.
  return RegSetValueEx(key, name, 0, type, text.c_str(), static_cast<DWORD>(text.size() + 1));
}

std::vector<std::string> SubKeys(HKEY key) {
  std::vector<std::string> names;
  char name[64];
  // Any non-success ends the list, so ERROR_NO_MORE_ITEMS, ERROR_ACCESS_DENIED and a name too long
  // for 64 bytes all end it alike.
  for (DWORD i = 0;; ++i) {
    // The length is reset each pass because a successful call overwrites it with the name length
    // without terminator.
    DWORD length = sizeof name;
    if (RegEnumKeyEx(key, i, name, &length) != ERROR_SUCCESS) return names;
    names.emplace_back(name, length);
  }
}

std::vector<std::string> ValueNames(HKEY key) {
  std::vector<std::string> names;
  char name[64];
  for (DWORD i = 0;; ++i) {
    DWORD length = sizeof name;
    // Type and data pointers are null, so only names are fetched.
    if (RegEnumValue(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) return names;
    names.emplace_back(name, length);
  }
}

std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // Reads the whole file as raw bytes; a missing file gives an empty string.
  return std::string(std::istreambuf_iterator<char>(in), {});
}

using Registry = RegistryTestStore;

}  // namespace

TEST_F(Registry, KeysOpenWithoutCaseAndKeepTheirWrittenCase) {
  DWORD disposition = 0;
  HKEY key = Create("Software\\Norvale\\Prices", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  RegCloseKey(key);
  // The same path in other case must find the key made above, not make a second one.
  key = Create("SOFTWARE\\norvale\\PRICES", KEY_ALL_ACCESS, &disposition);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  RegCloseKey(key);

  HKEY software = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software", 0, KEY_READ, &software), ERROR_SUCCESS);
  // Opened as "software", yet enumeration gives the case first written.
  EXPECT_EQ(SubKeys(software), std::vector<std::string>{"Norvale"});
  RegCloseKey(software);

  HKEY other = nullptr;
  // Each root is its own tree, and a failed open leaves the handle null.
  EXPECT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Norvale", 0, KEY_READ, &other), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(other, nullptr);
  // An empty component, a leading separator and a trailing separator are each rejected.
  for (const char* bad : {"a\\\\b", "\\a", "a\\"}) {
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, bad, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &other, nullptr),
              ERROR_BAD_PATHNAME)
        << bad;
  }
}

TEST_F(Registry, ValuesOfEveryTypeRoundTrip) {
  HKEY key = Create("Software\\Values");
  // A value with the top bit set shows that all 32 bits come back unchanged.
  const uint32_t number = 0xFFFFFFFE;
  const unsigned char blob[] = {0, 1, 2, 255, 0};
  ASSERT_EQ(SetString(key, "Name", "Pelorin"), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "Path", "%HOME%/data", REG_EXPAND_SZ), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, &number, sizeof number), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(SetString(key, "", "default"), ERROR_SUCCESS);
  // Null data with size 0 is a valid empty value, read back with size 0.
  ASSERT_EQ(RegSetValueEx(key, "Empty", 0, REG_BINARY, nullptr, 0), ERROR_SUCCESS);

  const struct {
    const char* name;
    DWORD type;
    std::string bytes;
  } cases[] = {
      {"NAME", REG_SZ, std::string("Pelorin", 8)},
      {"path", REG_EXPAND_SZ, std::string("%HOME%/data", 12)},
      {"Count", REG_DWORD, std::string(reinterpret_cast<const char*>(&number), 4)},
      {"blob", REG_BINARY, std::string(reinterpret_cast<const char*>(blob), sizeof blob)},
      {"", REG_SZ, std::string("default", 8)},
      {"Empty", REG_BINARY, std::string()},
  };
  // Each case queries its name in a different case from the one it was written with.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DWORD type = REG_NONE;
    DWORD size = 0;
    // With data null, the first query gives only the type and the size needed.
    ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS);
    EXPECT_EQ(type, c.type);
    ASSERT_EQ(size, c.bytes.size());
    // Filled with '#', so any byte the query fails to write shows in the comparison.
    std::string data(size, '#');
    ASSERT_EQ(RegQueryValueEx(key, c.name, nullptr, &type, data.data(), &size), ERROR_SUCCESS);
    EXPECT_EQ(data, c.bytes);
  }

  char small[3];
  DWORD size = sizeof small;
  // "Name" needs 8 bytes and the buffer holds 3, so the call reports ERROR_MORE_DATA and sets size
  // to 8.
  EXPECT_EQ(RegQueryValueEx(key, "Name", nullptr, nullptr, small, &size), ERROR_MORE_DATA);
  EXPECT_EQ(size, 8u);
  EXPECT_EQ(RegQueryValueEx(key, "Missing", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);
}

TEST_F(Registry, EnumerationOrderAndLimits) {
  HKEY key = Create("Software\\Enum");
  for (const char* name : {"beta", "Alpha", "gamma"})
    RegCloseKey(Create((std::string("Software\\Enum\\") + name).c_str()));
  // Created as beta, Alpha, gamma; listed in name order without case.
  EXPECT_EQ(SubKeys(key), (std::vector<std::string>{"Alpha", "beta", "gamma"}));

  for (const char* name : {"zeta", "Eta", "theta"}) SetString(key, name, name);
  SetString(key, "ZETA", "again");  // rewriting keeps the place and the first written name
  // Values keep first-write order, and the rewrite of "ZETA" keeps both the place and the name
  // "zeta".
  EXPECT_EQ(ValueNames(key), (std::vector<std::string>{"zeta", "Eta", "theta"}));

  char name[4];
  DWORD length = sizeof name;
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &length), ERROR_MORE_DATA);  // "Alpha" needs 6 with the terminator
  length = sizeof name;
  // Index 3 is one past the three subkeys.
  EXPECT_EQ(RegEnumKeyEx(key, 3, name, &length), ERROR_NO_MORE_ITEMS);
  length = sizeof name;
  EXPECT_EQ(RegEnumValue(key, 3, name, &length, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);

  KeyInfo info;
  ASSERT_EQ(RegQueryInfoKey(key, &info), ERROR_SUCCESS);
  EXPECT_EQ(info.subKeys, 3u);
  // "Alpha" and "gamma" are 5 characters, the length without terminator.
  EXPECT_EQ(info.maxSubKeyLength, 5u);
  EXPECT_EQ(info.values, 3u);
  EXPECT_EQ(info.maxValueNameLength, 5u);
  // "theta" and the rewritten "again" are each 6 bytes with their terminators.
  EXPECT_EQ(info.maxValueLength, 6u);
  RegCloseKey(key);
}

TEST_F(Registry, DeletingKeysAndValues) {
  HKEY parent = Create("Software\\Del");
  HKEY child = Create("Software\\Del\\Child");
  SetString(child, "v", "x");

  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del"), ERROR_ACCESS_DENIED);  // it has a subkey
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\Del\\Nothing"), ERROR_FILE_NOT_FOUND);
  // An empty subkey names the root itself, which cannot be deleted.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_ACCESS_DENIED);
  // Value names match without case, so "V" deletes "v"; the second delete then finds nothing.
  EXPECT_EQ(RegDeleteValue(child, "V"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(child, "v"), ERROR_FILE_NOT_FOUND);
  SetString(child, "v", "x");
  // "child" is resolved below the parent handle without case; the key goes with its value "v".
  EXPECT_EQ(RegDeleteKey(parent, "child"), ERROR_SUCCESS);

  // A handle to a deleted key fails cleanly, and a new key of the same name is a different key.
  EXPECT_EQ(SetString(child, "v", "y"), ERROR_KEY_DELETED);
  // The new key of the same name starts with no values.
  HKEY again = Create("Software\\Del\\Child");
  EXPECT_TRUE(ValueNames(again).empty());
  // The old handle still fails after the new key exists, so it does not reach the new key.
  EXPECT_EQ(SetString(child, "v", "y"), ERROR_KEY_DELETED);
  for (HKEY k : {parent, child, again}) RegCloseKey(k);
}

TEST_F(Registry, AccessMaskAndRemoteMachine) {
  RegCloseKey(Create("Software\\Access"));
  HKEY readOnly = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Access", 0, KEY_QUERY_VALUE, &readOnly), ERROR_SUCCESS);
  // KEY_QUERY_VALUE alone lacks KEY_SET_VALUE.
  EXPECT_EQ(SetString(readOnly, "v", "x"), ERROR_ACCESS_DENIED);
  char name[8];
  DWORD length = sizeof name;
  // Enumeration needs KEY_ENUMERATE_SUB_KEYS, which this mask lacks.
  EXPECT_EQ(RegEnumKeyEx(readOnly, 0, name, &length), ERROR_ACCESS_DENIED);
  RegCloseKey(readOnly);

  HKEY remote = nullptr;
  // Any named machine fails and leaves the result null.
  EXPECT_EQ(RegConnectRegistry("\\\\Server", HKEY_LOCAL_MACHINE, &remote), ERROR_BAD_NETPATH);
  EXPECT_EQ(remote, nullptr);
  // A null machine gives back the very root passed in.
  EXPECT_EQ(RegConnectRegistry(nullptr, HKEY_LOCAL_MACHINE, &remote), ERROR_SUCCESS);
  EXPECT_EQ(remote, HKEY_LOCAL_MACHINE);
}

TEST_F(Registry, ReadsLeaveNoFileAndTheFirstWriteCreatesIt) {
  HKEY key = nullptr;
  // Before any write the store reads as empty: subkeys are missing, but the root itself opens.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "", 0, KEY_READ, &key), ERROR_SUCCESS);
  EXPECT_TRUE(SubKeys(key).empty());
  RegCloseKey(key);
  // None of these reads created the file.
  EXPECT_FALSE(fs::exists(path_));

  RegCloseKey(Create("Software"));
  EXPECT_TRUE(fs::exists(path_));
}

// Keeps only the permission bits of the mode.
fs::perms Mode(const std::string& path) { return fs::status(path).permissions() & fs::perms::mask; }

TEST_F(Registry, TheStoreIsItsUsersAloneAndAnOlderOneIsTightenedOnOpen) {
  using fs::perms;
  RegCloseKey(Create("Software"));
  // The store file is 0600, and the fixture's "sub" folder, made by the store, is 0700.
  EXPECT_EQ(Mode(path_), perms::owner_read | perms::owner_write);
  EXPECT_EQ(Mode(fs::path(path_).parent_path()), perms::owner_all) << "the folder it made";

  // A store left readable by an older version, in a shared folder the caller named.
  const std::string shared = folder_ + "/shared", older = shared + "/registry.db";
  fs::create_directories(shared);
  // The shared folder is 0755 and existed before the store was used.
  fs::permissions(shared,
                  perms::owner_all | perms::group_read | perms::group_exec | perms::others_read | perms::others_exec);
  fs::copy_file(path_, older);
  // The older copy is readable by group and others, 0644.
  fs::permissions(older, perms::owner_read | perms::owner_write | perms::group_read | perms::others_read);
  setenv("NV_REGISTRY_PATH", older.c_str(), 1);
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software", 0, KEY_READ, &key), ERROR_SUCCESS);
  RegCloseKey(key);
  // Opening for reading alone is enough to tighten the file to 0600.
  EXPECT_EQ(Mode(older), perms::owner_read | perms::owner_write);
  EXPECT_NE(Mode(shared) & perms::others_read, perms::none) << "a folder that was there stays as it was";
}

TEST_F(Registry, DamagedOrForeignFilesFailCleanlyAndStayUntouched) {
  // A real store whose pages were overwritten in the middle.
  RegCloseKey(Create("Software\\Seed"));
  std::string store = FileBytes(path_);
  // The file must exceed 2048 bytes so the overwrite starting at offset 1124 lands in pages after
  // the first.
  ASSERT_GT(store.size(), 2048u);
  // Every seventh byte from offset 1124 is replaced, leaving the header and the start of the first
  // page intact.
  for (size_t i = 1024 + 100; i < store.size(); i += 7) store[i] = static_cast<char>(i * 31);

  const std::string cases[] = {
      std::string("this is not a database, just text\n"),
      std::string("SQLite format 3\0garbage after the magic", 40),
      store,
  };
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes.substr(0, 16));
    // Each case replaces the whole file before the calls run.
    std::ofstream(path_, std::ios::binary | std::ios::trunc) << bytes;
    HKEY key = nullptr;
    // Reading and writing both fail with ERROR_BADDB, and the handle stays null.
    EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Seed", 0, KEY_READ, &key), ERROR_BADDB);
    EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\New", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
              ERROR_BADDB);
    EXPECT_EQ(key, nullptr);
    // The recorded failure names the store file.
    EXPECT_NE(LastStoreError().find(path_), std::string::npos);
    // The failed calls left the file byte for byte as written.
    EXPECT_EQ(FileBytes(path_), bytes);
  }
}

TEST_F(Registry, ForeignSqliteDatabaseIsNotTaken) {
  fs::create_directories(fs::path(path_).parent_path());
  // Needs the sqlite3 command-line tool; it makes a valid SQLite file holding some other table.
  const std::string command = "sqlite3 '" + path_ + "' 'CREATE TABLE mine(x); INSERT INTO mine VALUES (1);'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  const std::string before = FileBytes(path_);
  HKEY key = nullptr;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
            ERROR_BADDB);
  // The foreign database is refused without its schema being added.
  EXPECT_EQ(FileBytes(path_), before);
}

TEST_F(Registry, TwoProcessesWritingAtOnceLoseNothing) {
  constexpr int kWriters = 2;
  constexpr int kValues = 150;
  std::vector<pid_t> children;
  for (int w = 0; w < kWriters; ++w) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    // Child process: it ends with _exit and its status, so it never returns into the test
    // framework's flow.
    if (pid == 0) {
      // Each writer reopens the shared key for every value, as separate programs would.
      bool ok = true;
      for (int i = 0; i < kValues; ++i) {
        HKEY key = nullptr;
        ok &= RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Shared\\Log", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key,
                             nullptr) == ERROR_SUCCESS;
        const std::string name = "w" + std::to_string(w) + "_" + std::to_string(i);
        // "key &&" skips the write when the create failed.
        ok &= key && SetString(key, name.c_str(), name) == ERROR_SUCCESS;
        RegCloseKey(key);
      }
      _exit(ok ? 0 : 1);
    }
    children.push_back(pid);
  }
  for (pid_t pid : children) {
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared\\Log", 0, KEY_READ, &key), ERROR_SUCCESS);
  KeyInfo info;
  ASSERT_EQ(RegQueryInfoKey(key, &info), ERROR_SUCCESS);
  // All 300 values of both writers are present.
  EXPECT_EQ(info.values, static_cast<DWORD>(kWriters * kValues));
  RegCloseKey(key);
  HKEY shared = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Shared", 0, KEY_READ, &shared), ERROR_SUCCESS);
  // Both writers created the same path, and exactly one "Log" key results.
  EXPECT_EQ(SubKeys(shared), std::vector<std::string>{"Log"});
  RegCloseKey(shared);
}
