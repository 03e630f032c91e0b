// One registry key or value named by a single path text, and the registry operations on it.
//
// Path grammar: \\machine\Root\sub\key\ValueName. The machine part is optional, the root is one
// of the names of kRootNames (matched without case, followed by '\' or the end; "\CurrentUser"
// when a subkey is given without one), the subkey runs up to and including the last backslash,
// and the rest is the value name. A path ending in '\' names a key. The value name "NoName" (any
// case) stands for the key's default, unnamed value.
//
// Every operation keeps the result of its last registry call as an HRESULT-style code (0 success,
// 0x8007xxxx for Win32 error xxxx); a boolean result is true when that code is >= 0. Nothing throws.
#pragma once

#include "platform/registry/RegistryStore.h"

#include <cstdint>
#include <string>

using HRESULT = int32_t;

// 0 for 0, else 0x80070000 | (error & 0xFFFF).
constexpr HRESULT ResultFromWin32(nvreg::LONG error) {
  return error == 0 ? 0 : static_cast<HRESULT>(0x80070000u | (static_cast<uint32_t>(error) & 0xFFFFu));
}

// Root names in the order of the predefined handles HKEY_CLASSES_ROOT .. HKEY_DYN_DATA.
inline constexpr const char* kRootNames[] = {"\\ClassesRoot",     "\\CurrentUser",   "\\LocalMachine", "\\Users",
                                             "\\PerformanceData", "\\CurrentConfig", "\\DynData"};

// How Open reaches the key.
struct NvRegistryOpenOptions {
  int create = 0;  // nonzero: create the key when it is missing
  nvreg::REGSAM access = nvreg::KEY_ALL_ACCESS;
  const char* className = nullptr;
  nvreg::DWORD options = 0;
  const void* security = nullptr;
  nvreg::DWORD* disposition = nullptr;  // out: REG_CREATED_NEW_KEY or REG_OPENED_EXISTING_KEY
};

class NvRegistryKey {
 public:
  explicit NvRegistryKey(const char* path = nullptr);
  ~NvRegistryKey();  // closes both handles
  NvRegistryKey(const NvRegistryKey&) = delete;
  NvRegistryKey& operator=(const NvRegistryKey&) = delete;

  // The whole path and its parts; each rebuilds its form when stale.
  std::string GetPath();
  std::string GetMachine();
  std::string GetRoot();
  std::string GetSubKey();
  std::string GetValueName();

  // Replace the path or one part; the handles of the previous path are closed (the result is Close's).
  bool SetPath(const char* path);
  bool SetRoot(const char* root);
  bool SetSubKey(const char* subKey);

  // \Software\<registry key>\<profile name>\<section>\ of the module's profile; one leading and one
  // trailing backslash of section are dropped, an empty section is left out.
  void SetAppPath(const char* section);

  // Closes the handles and empties path and parts.
  void Clear();

  // Index of the root name that text starts with, or -1.
  static int FindRootName(const char* text);

  bool IsOpen() const { return key_ != nullptr; }
  HRESULT LastResult() const { return lastResult_; }

  // Opens (or with options.create creates) the key; false and both handles closed on failure.
  bool Open(const NvRegistryOpenOptions& options);

  // Closes the key handle, then the root handle.
  bool Close();

  // Deletes the named value, or for a key path the key itself (it must have no subkeys).
  bool Delete();

  // Deletes the value, or the key with all its subkeys and values; true only when every step worked.
  // A key path without a subkey (empty or a root alone) is refused: it would wipe the whole root.
  bool DeleteTree();

  // Counts and longest names of the key, opening it when needed (never creating it).
  bool QueryInfo(nvreg::KeyInfo* info);
  int NumSubKeys();  // -1 on failure, as the three below
  int MaxSubKeyLength();
  int NumValues();
  int MaxValueNameLength();

  // The i-th subkey or value name, empty on failure (a negative i fails); EnumValue gives "NoName"
  // for the default value.
  std::string EnumSubKey(int i);
  std::string EnumValue(int i);

  // Writes a value, creating the key when needed. An empty valueName means the path's value name,
  // "NoName" the default value.
  bool SetValue(const char* valueName, const void* data, nvreg::DWORD type, nvreg::DWORD size);

  // Writes text with its terminator as REG_EXPAND_SZ (expand) or REG_SZ.
  bool SetStringValue(const char* text, const char* valueName, bool expand);

 private:
  void SplitPath();
  void BuildPath();
  void NormalizeParts();
  void NormalizePath();
  bool RefreshParts();
  bool ConnectRoot();
  bool OpenExisting(nvreg::REGSAM first, nvreg::REGSAM second, bool create);
  bool Keep(nvreg::LONG error);
  std::string EnumName(bool values, int i);

  std::string path_;
  bool pathValid_ = false;
  std::string machine_;
  std::string root_;
  std::string subKey_;
  std::string valueName_;
  bool partsValid_ = false;
  nvreg::HKEY rootKey_ = nullptr;
  nvreg::HKEY key_ = nullptr;
  HRESULT lastResult_ = 0;
};
