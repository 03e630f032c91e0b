/*
 * Exercises the profile functions against the test store of the RegistryTestStore fixture: default
 * names, where values land in the store, and how deletion works. TearDown clears both names so
 * each test starts from the module defaults.
 */
#include "platform/registry/Profile.h"

#include "platform/registry/RegistryStore.h"
#include "tests/support/RegistryTestStore.h"

using namespace nvreg;

namespace {

class Profile : public RegistryTestStore {
 protected:
  void TearDown() override {
    SetRegistryKey(nullptr);
    SetProfileName(nullptr);
    RegistryTestStore::TearDown();
  }
};

}  // namespace

TEST_F(Profile, NamesDefaultToTheModule) {
  EXPECT_EQ(GetRegistryKeyName(), "UnknownCompany");
  // Without a profile name, the file title of the test executable is used.
  EXPECT_EQ(GetProfileName(), "registry_test");
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
  SetProfileName("Pelorin");
  EXPECT_EQ(GetProfileKeyPath(), "Software\\Norvale\\Tessel Server\\Version 1.0\\Pelorin");
}

TEST_F(Profile, ValuesLiveInTheSectionKeyOfTheProfile) {
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
  SetProfileName("Pelorin");
  ASSERT_TRUE(WriteProfileString("Workspace", "Server", "Yahoo"));
  ASSERT_TRUE(WriteProfileInt("Settings", "X", -1));
  ASSERT_TRUE(WriteProfileInt("Settings", "Y", 240));

  // Section and entry names are matched regardless of case.
  EXPECT_EQ(GetProfileString("workspace", "SERVER"), "Yahoo");
  EXPECT_EQ(GetProfileInt("Settings", "X", 5), -1);
  EXPECT_EQ(GetProfileInt("Settings", "Y", 5), 240);
  EXPECT_EQ(GetProfileString("Workspace", "Missing", "fallback"), "fallback");
  EXPECT_EQ(GetProfileInt("Nowhere", "X", 7), 7);
  EXPECT_EQ(GetProfileInt("Workspace", "Server", 7), 7);  // a string is no number
  // A number entry is not read as a string either.
  EXPECT_EQ(GetProfileString("Settings", "X", "none"), "none");

  // Reads the value straight from the store to check its full key path, its type and its size.
  HKEY key = nullptr;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Norvale\\Tessel Server\\Version 1.0\\Pelorin\\Workspace", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  DWORD type = REG_NONE;
  char text[16];
  DWORD size = sizeof text;
  ASSERT_EQ(RegQueryValueEx(key, "Server", nullptr, &type, text, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // Five characters plus the terminator that WriteProfileString stores.
  EXPECT_EQ(size, 6u);
  RegCloseKey(key);
}

TEST_F(Profile, NullValueDeletesTheEntryAndNullEntryTheSection) {
  ASSERT_TRUE(WriteProfileString("Workspace", "Table", "IBM"));
  // A null value deletes only the entry and leaves the section key.
  ASSERT_TRUE(WriteProfileString("Workspace", "Table", nullptr));
  EXPECT_EQ(GetProfileString("Workspace", "Table", "gone"), "gone");
  ASSERT_TRUE(WriteProfileString("Workspace", "Database", "NYSE"));
  // A null entry removes the section key together with its remaining Database value.
  ASSERT_TRUE(WriteProfileString("Workspace", nullptr, nullptr));
  HKEY key = nullptr;
  const std::string section = GetProfileKeyPath() + "\\Workspace";
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, section.c_str(), 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
}
