// The application profile: settings of the current module below
// \CurrentUser\Software\<registry key>\<profile name>\<section>. Each module (program or driver)
// has its own registry key and profile name, since each links its own copy of this library.
#pragma once

#include <string>

// Sets the module's registry key ("Norvale\Tessel Server\Version 1.0"); null or empty clears it.
void SetRegistryKey(const char* key);

// Sets the module's profile name; null or empty returns to the default, the module's file title.
void SetProfileName(const char* name);

// The registry key, "UnknownCompany" when none was set.
std::string GetRegistryKeyName();

// The profile name: as set, else the module's file title, else "UnknownApplication".
std::string GetProfileName();

// "Software\<registry key>\<profile name>" below \CurrentUser, without leading or trailing backslash.
std::string GetProfileKeyPath();

// The string value entry of section (type REG_SZ), or fallback (empty when null) when it is missing.
std::string GetProfileString(const char* section, const char* entry, const char* fallback = nullptr);

// Writes value as REG_SZ. A null value deletes the entry; a null entry deletes the section key.
bool WriteProfileString(const char* section, const char* entry, const char* value);

// The number value entry of section (type REG_DWORD, read as signed), or fallback when it is missing.
int GetProfileInt(const char* section, const char* entry, int fallback);

// Writes value as REG_DWORD.
bool WriteProfileInt(const char* section, const char* entry, int value);
