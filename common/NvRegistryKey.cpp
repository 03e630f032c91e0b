/*
 * Wraps one registry path, kept in two forms that are refreshed lazily: the whole path string and
 * its parts (machine, root, subkey, value name), with pathValid_ and partsValid_ marking which
 * form is current. Setters replace one form and invalidate the other, and getters rebuild the
 * missing form through SplitPath or BuildPath; when neither form is current the key is cleared to
 * empty. Open connects to the root and opens or creates the subkey, holding key_ and rootKey_
 * until Close, while value and enumeration calls open the key on demand through OpenExisting.
 * Registry results pass through Keep into lastResult_, which explains a false return.
 */
#include "common/NvRegistryKey.h"

#include "platform/registry/Profile.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

using namespace nvreg;

namespace {

// The name that stands for the key's default value: matched without case and sent to the registry
// as an empty name.
constexpr const char* kDefaultValueName = "NoName";

// The predefined handle of each entry of kRootNames.
const HKEY kRootKeys[] = {HKEY_CLASSES_ROOT,     HKEY_CURRENT_USER,   HKEY_LOCAL_MACHINE, HKEY_USERS,
                          HKEY_PERFORMANCE_DATA, HKEY_CURRENT_CONFIG, HKEY_DYN_DATA};
// kRootKeys is indexed by FindRootName's result, so both tables must keep the same order and
// length.
static_assert(std::size(kRootKeys) == std::size(kRootNames));

bool IsDefaultValueName(const std::string& name) { return strcasecmp(name.c_str(), kDefaultValueName) == 0; }

// Also true for the empty string, so callers clear a part that is empty or only backslashes alike.
bool OnlyBackslashes(const std::string& text) { return text.find_first_not_of('\\') == std::string::npos; }

// Without one leading and one trailing backslash.
std::string StripBackslashes(std::string text) {
  if (!text.empty() && text.front() == '\\') text.erase(0, 1);
  if (!text.empty() && text.back() == '\\') text.pop_back();
  return text;
}

}  // namespace

NvRegistryKey::NvRegistryKey(const char* path) { SetPath(path); }

NvRegistryKey::~NvRegistryKey() { Close(); }

// A root name matches as a case-insensitive prefix only when the text ends there or goes on with a
// backslash, so a longer word that merely starts with a root name is not taken for it; the first
// match in table order wins.
int NvRegistryKey::FindRootName(const char* text) {
  if (!text) return -1;
  for (int i = 0; i < static_cast<int>(std::size(kRootNames)); ++i) {
    const size_t length = std::strlen(kRootNames[i]);
    if (strncasecmp(text, kRootNames[i], length) == 0 && (text[length] == '\0' || text[length] == '\\')) return i;
  }
  return -1;
}

// Parts from the path. Returns false (after Clear) when neither form is current.
bool NvRegistryKey::RefreshParts() {
  // Parts already current, or split from the current path; with neither form current the key is
  // cleared.
  if (partsValid_) return true;
  if (!pathValid_) {
    Clear();
    return false;
  }
  SplitPath();
  return true;
}

void NvRegistryKey::SplitPath() {
  machine_.clear();
  root_.clear();
  subKey_.clear();
  valueName_.clear();
  size_t pos = 0;
  // A leading double backslash names a machine, which runs up to the next backslash or the end of
  // the path.
  if (path_.compare(0, 2, "\\\\") == 0) {
    pos = std::min(path_.find('\\', 2), path_.size());
    machine_ = path_.substr(0, pos);
  }
  if (FindRootName(path_.c_str() + pos) >= 0) {
    const size_t end = std::min(path_.find('\\', pos + 1), path_.size());
    root_ = path_.substr(pos, end - pos);
    pos = end;
  }
  // Up to the last backslash is the subkey and the rest the value name, e.g.
  // "\\Software\\App\\Size" gives subkey "\\Software\\App\\" and value "Size"; with only one
  // backslash left, as in "\\App", it all becomes subkey "\\App\\" and no value.
  if (pos < path_.size() && path_[pos] == '\\') {
    const size_t last = path_.find_last_of('\\');
    if (last > pos) {
      subKey_ = path_.substr(pos, last + 1 - pos);
      pos = last + 1;
    } else {
      subKey_ = path_.substr(pos) + "\\";
      pos = path_.size();
    }
  }
  valueName_ = path_.substr(pos);
  NormalizeParts();
  partsValid_ = true;
  // The path is rebuilt from the normalised parts, so the path read back can differ from the one
  // set.
  pathValid_ = false;
  BuildPath();
}

void NvRegistryKey::NormalizeParts() {
  // Two steps give a machine at least two leading backslashes, e.g. "srv" becomes "\\srv" and then
  // "\\\\srv".
  if (!machine_.empty() && machine_[0] != '\\') machine_.insert(0, "\\");
  if (!machine_.empty() && machine_.compare(0, 2, "\\\\") != 0) machine_.insert(0, "\\");
  if (!root_.empty() && root_[0] != '\\') root_.insert(0, "\\");
  if (!subKey_.empty() && subKey_.front() != '\\') subKey_.insert(0, "\\");
  if (!subKey_.empty() && subKey_.back() != '\\') subKey_.push_back('\\');
  for (std::string* part : {&machine_, &root_, &subKey_}) {
    if (OnlyBackslashes(*part)) part->clear();
  }
  // A subkey without a root falls under kRootNames[1], whose handle in kRootKeys is
  // HKEY_CURRENT_USER.
  if (!subKey_.empty() && root_.empty()) root_ = kRootNames[1];
}

void NvRegistryKey::BuildPath() {
  if (pathValid_ || !partsValid_) return;
  path_ = machine_ + root_ + subKey_ + valueName_;
  NormalizePath();
  pathValid_ = true;
}

void NvRegistryKey::NormalizePath() {
  // A non-empty path always starts with a backslash; a path of backslashes alone becomes empty.
  if (!path_.empty() && path_[0] != '\\') path_.insert(0, "\\");
  if (OnlyBackslashes(path_)) path_.clear();
}

std::string NvRegistryKey::GetPath() {
  if (!pathValid_) {
    if (!partsValid_) {
      Clear();
      return {};
    }
    BuildPath();
  }
  return path_;
}

std::string NvRegistryKey::GetMachine() { return RefreshParts() ? machine_ : std::string(); }
std::string NvRegistryKey::GetRoot() { return RefreshParts() ? root_ : std::string(); }
std::string NvRegistryKey::GetSubKey() { return RefreshParts() ? subKey_ : std::string(); }
std::string NvRegistryKey::GetValueName() { return RefreshParts() ? valueName_ : std::string(); }

// Setting a path discards the parts and closes any open handles; the result is Close's, not a
// check of the path.
bool NvRegistryKey::SetPath(const char* path) {
  path_ = path ? path : "";
  pathValid_ = true;
  partsValid_ = false;
  NormalizePath();
  return Close();
}

bool NvRegistryKey::SetRoot(const char* root) {
  // RefreshParts first, so the other parts come from the current path before this one replaces its
  // own.
  RefreshParts();
  root_ = root ? root : "";
  partsValid_ = true;
  pathValid_ = false;
  NormalizeParts();
  return Close();
}

bool NvRegistryKey::SetSubKey(const char* subKey) {
  RefreshParts();
  subKey_ = subKey ? subKey : "";
  partsValid_ = true;
  pathValid_ = false;
  NormalizeParts();
  return Close();
}

// Builds "\\Software\\<registry key name>\\<profile name>\\" plus the section without its outer
// backslashes, e.g. section "\\Prefs\\" appends "Prefs\\".
void NvRegistryKey::SetAppPath(const char* section) {
  std::string path = "\\Software\\" + GetRegistryKeyName() + "\\" + GetProfileName() + "\\";
  const std::string trimmed = StripBackslashes(section ? section : "");
  if (!trimmed.empty()) path += trimmed + "\\";
  SetPath(path.c_str());
}

void NvRegistryKey::Clear() {
  Close();
  path_.clear();
  machine_.clear();
  root_.clear();
  subKey_.clear();
  valueName_.clear();
  pathValid_ = partsValid_ = false;
}

bool NvRegistryKey::Keep(LONG error) {
  lastResult_ = ResultFromWin32(error);
  return lastResult_ >= 0;
}

bool NvRegistryKey::Close() {
  // Both handles are closed even if the first close fails; lastResult_ ends as the last close's
  // result, or 0 when nothing was open.
  lastResult_ = 0;
  bool ok = true;
  if (key_) ok &= Keep(RegCloseKey(key_));
  key_ = nullptr;
  if (rootKey_) ok &= Keep(RegCloseKey(rootKey_));
  rootKey_ = nullptr;
  return ok;
}

bool NvRegistryKey::ConnectRoot() {
  const int index = FindRootName(root_.c_str());
  // A root missing from kRootNames, including an empty one, connects to HKEY_CURRENT_USER.
  return Keep(RegConnectRegistry(machine_.c_str(), kRootKeys[index < 0 ? 1 : index], &rootKey_));
}

bool NvRegistryKey::Open(const NvRegistryOpenOptions& options) {
  Close();
  if (!RefreshParts()) return Keep(ERROR_BAD_PATHNAME);
  if (!ConnectRoot()) return false;
  const std::string subKey = StripBackslashes(subKey_);
  const LONG error = options.create ? RegCreateKeyEx(rootKey_, subKey.c_str(), 0, options.className, options.options,
                                                     options.access, options.security, &key_, options.disposition)
                                    : RegOpenKeyEx(rootKey_, subKey.c_str(), options.options, options.access, &key_);
  // Close runs before Keep so the handles are released while lastResult_ still ends up holding the
  // open error.
  if (error != ERROR_SUCCESS) Close();
  return Keep(error);
}

// Opens the key unless it is open: with the first access, else with the second.
bool NvRegistryKey::OpenExisting(REGSAM first, REGSAM second, bool create) {
  // An open key is reused as it is, whatever access it was opened with.
  if (IsOpen()) return true;
  NvRegistryOpenOptions options;
  options.create = create;
  options.access = first;
  if (Open(options)) return true;
  options.access = second;
  return Open(options);
}

bool NvRegistryKey::Delete() {
  if (!RefreshParts()) return false;
  if (!valueName_.empty()) {
    const std::string name = IsDefaultValueName(valueName_) ? std::string() : valueName_;
    if (!OpenExisting(KEY_ALL_ACCESS, KEY_SET_VALUE, false)) return false;
    return Keep(RegDeleteValue(key_, name.c_str()));
  }
  // Deleting a key needs only the root handle; key_ is dropped first and both handles are closed
  // before the result is kept.
  if (!rootKey_ && !ConnectRoot()) return false;
  const std::string subKey = StripBackslashes(subKey_);
  if (key_) RegCloseKey(key_);
  key_ = nullptr;
  const LONG error = RegDeleteKey(rootKey_, subKey.c_str());
  Close();
  return Keep(error);
}

bool NvRegistryKey::DeleteTree() {
  if (!RefreshParts()) return false;
  if (!valueName_.empty()) return Delete();
  // An empty or root-only path names the whole root: never wipe all settings by a missing subkey.
  if (subKey_.empty()) return Keep(ERROR_ACCESS_DENIED);
  bool ok = true;
  const std::string path = GetPath();
  // Children go depth first from the last index down, so each deletion leaves the lower indexes
  // valid; a failed count of -1 skips the loop.
  for (int i = NumSubKeys() - 1; i >= 0; --i) {
    NvRegistryKey child((path + EnumSubKey(i) + "\\").c_str());
    ok &= child.DeleteTree();
  }
  for (int i = NumValues() - 1; i >= 0; --i) {
    const std::string name = EnumValue(i);
    // An empty name means enumeration failed and counts against ok; the default value's name is
    // sent as the empty registry name.
    ok &= !name.empty() && Keep(RegDeleteValue(key_, IsDefaultValueName(name) ? "" : name.c_str()));
  }
  // The key itself is deleted last, even when a child or value failed.
  return Delete() && ok;
}

bool NvRegistryKey::QueryInfo(KeyInfo* info) {
  if (!OpenExisting(KEY_ALL_ACCESS, KEY_QUERY_VALUE, false)) return false;
  KeyInfo local;
  // A null info still queries into a local, so the call checks that the key can be opened and
  // read.
  return Keep(RegQueryInfoKey(key_, info ? info : &local));
}

int NvRegistryKey::NumSubKeys() {
  KeyInfo info;
  return QueryInfo(&info) ? static_cast<int>(info.subKeys) : -1;
}

int NvRegistryKey::MaxSubKeyLength() {
  KeyInfo info;
  return QueryInfo(&info) ? static_cast<int>(info.maxSubKeyLength) : -1;
}

int NvRegistryKey::NumValues() {
  KeyInfo info;
  return QueryInfo(&info) ? static_cast<int>(info.values) : -1;
}

int NvRegistryKey::MaxValueNameLength() {
  KeyInfo info;
  return QueryInfo(&info) ? static_cast<int>(info.maxValueNameLength) : -1;
}

std::string NvRegistryKey::EnumName(bool values, int i) {
  // A negative index is a failure of its own, not the result of an earlier call.
  if (i < 0) {
    Keep(ERROR_NO_MORE_ITEMS);
    return {};
  }
  if (!OpenExisting(KEY_ALL_ACCESS, KEY_ENUMERATE_SUB_KEYS, false)) return {};
  const auto read = [&](std::vector<char>& buffer) {
    DWORD length = static_cast<DWORD>(buffer.size());
    const LONG error =
        values ? RegEnumValue(key_, static_cast<DWORD>(i), buffer.data(), &length, nullptr, nullptr, nullptr, nullptr)
               : RegEnumKeyEx(key_, static_cast<DWORD>(i), buffer.data(), &length);
    return error;
  };
  std::vector<char> buffer(300);
  LONG error = read(buffer);
  // The fixed 300-char first try costs a second query only when a name is longer.
  if (error == ERROR_MORE_DATA) {
    // A long name: once more with a buffer as long as the longest name.
    const int longest = values ? MaxValueNameLength() : MaxSubKeyLength();
    if (longest < 0) return {};
    // One char more than the longest name, for the terminator.
    buffer.assign(static_cast<size_t>(longest) + 1, '\0');
    error = read(buffer);
  }
  if (!Keep(error)) return {};
  return buffer.data();
}

std::string NvRegistryKey::EnumSubKey(int i) { return EnumName(false, i); }

std::string NvRegistryKey::EnumValue(int i) {
  const std::string name = EnumName(true, i);
  // The default value enumerates as an empty name: an empty answer with success is reported as the
  // default value's name, a failure stays empty.
  return name.empty() && lastResult_ >= 0 ? kDefaultValueName : name;
}

bool NvRegistryKey::SetValue(const char* valueName, const void* data, DWORD type, DWORD size) {
  if (!RefreshParts()) return false;
  // A null or empty valueName falls back to the value name of the path; create is true below, so a
  // missing key is created.
  std::string name = valueName && *valueName ? valueName : valueName_;
  if (IsDefaultValueName(name)) name.clear();
  if (!OpenExisting(KEY_ALL_ACCESS, KEY_SET_VALUE, true)) return false;
  return Keep(RegSetValueEx(key_, name.c_str(), 0, type, data, size));
}

bool NvRegistryKey::SetStringValue(const char* text, const char* valueName, bool expand) {
  if (!text) return Keep(ERROR_INVALID_PARAMETER);
  // The size counts the terminator, e.g. "abc" is stored as 4 bytes.
  return SetValue(valueName, text, expand ? REG_EXPAND_SZ : REG_SZ, static_cast<DWORD>(std::strlen(text) + 1));
}
