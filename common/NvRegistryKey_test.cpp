/*
 * Exercises NvRegistryKey in two ways: the plain TEST cases only split, rebuild and replace path
 * parts, while the TEST_F cases use the RegistryTestStore fixture to write, enumerate and delete
 * values and keys and to check the HRESULT kept after each call. Each NvRegistryKey closes its
 * handles in its destructor.
 */
#include "common/NvRegistryKey.h"

#include "platform/registry/Profile.h"
#include "tests/support/RegistryTestStore.h"

#include <string>
#include <vector>

namespace {

using RegistryKey = RegistryTestStore;

// Opens read-only and never creates, so a missing key gives false and leaves the store unchanged.
bool Exists(const char* path) {
  NvRegistryKey key(path);
  NvRegistryOpenOptions options;
  options.access = nvreg::KEY_READ;
  return key.Open(options);
}

}  // namespace

TEST(RegistryKeyPath, GrammarSplitsAndRebuilds) {
  const struct {
    const char* input;
    const char* machine;
    const char* root;
    const char* subKey;
    const char* valueName;
    const char* path;
  } cases[] = {
      {"\\\\Server\\LocalMachine\\Software\\A\\B", "\\\\Server", "\\LocalMachine", "\\Software\\A\\", "B",
       "\\\\Server\\LocalMachine\\Software\\A\\B"},
      {"Software\\A\\", "", "\\CurrentUser", "\\Software\\A\\", "", "\\CurrentUser\\Software\\A\\"},
      {"\\usersx\\A", "", "\\CurrentUser", "\\usersx\\", "A", "\\CurrentUser\\usersx\\A"},  // no root name
      {"\\USERS", "", "\\USERS", "", "", "\\USERS"},
      {"\\currentuser\\Software", "", "\\currentuser", "\\Software\\", "", "\\currentuser\\Software\\"},
      {"\\CurrentUser\\Software\\Value", "", "\\CurrentUser", "\\Software\\", "Value",
       "\\CurrentUser\\Software\\Value"},
      {"\\ClassesRoot\\", "", "\\ClassesRoot", "", "", "\\ClassesRoot"},
      {"\\\\Server", "\\\\Server", "", "", "", "\\\\Server"},
      {"\\\\\\", "", "", "", "", ""},
      {"", "", "", "", "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.input);
    NvRegistryKey key(c.input);
    EXPECT_EQ(key.GetMachine(), c.machine);
    EXPECT_EQ(key.GetRoot(), c.root);
    EXPECT_EQ(key.GetSubKey(), c.subKey);
    EXPECT_EQ(key.GetValueName(), c.valueName);
    EXPECT_EQ(key.GetPath(), c.path);
  }
}

TEST(RegistryKeyPath, RootNamesAndReplacingParts) {
  // Indexes follow kRootNames and ignore case; "\Usersx" fails on the letter after the name and
  // "Users" on the missing leading backslash.
  EXPECT_EQ(NvRegistryKey::FindRootName("\\localmachine\\x"), 2);
  EXPECT_EQ(NvRegistryKey::FindRootName("\\DynData"), 6);
  EXPECT_EQ(NvRegistryKey::FindRootName("\\Usersx"), -1);
  EXPECT_EQ(NvRegistryKey::FindRootName("Users"), -1);

  NvRegistryKey key("\\CurrentUser\\Software\\A\\V");
  key.SetRoot("LocalMachine");
  EXPECT_EQ(key.GetPath(), "\\LocalMachine\\Software\\A\\V");
  key.SetSubKey("X\\Y");
  EXPECT_EQ(key.GetPath(), "\\LocalMachine\\X\\Y\\V");
  // With neither subkey nor root left, no CurrentUser is supplied, so only the value name remains.
  key.SetSubKey("");
  key.SetRoot("");
  EXPECT_EQ(key.GetPath(), "\\V");
  key.Clear();
  EXPECT_EQ(key.GetPath(), "");
  EXPECT_EQ(key.GetRoot(), "");
}

TEST_F(RegistryKey, AppPathFollowsTheModuleProfile) {
  NvRegistryKey key;
  key.SetAppPath("Workspace");
  EXPECT_EQ(key.GetPath(), "\\Software\\UnknownCompany\\common_test\\Workspace\\");
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
  SetProfileName("Pelorin");
  // One leading and one trailing backslash of the section are dropped, and the root reads as
  // CurrentUser although the path leaves it out.
  key.SetAppPath("\\Databases\\");
  EXPECT_EQ(key.GetPath(), "\\Software\\Norvale\\Tessel Server\\Version 1.0\\Pelorin\\Databases\\");
  EXPECT_EQ(key.GetRoot(), "\\CurrentUser");
  key.SetAppPath("");
  EXPECT_EQ(key.GetPath(), "\\Software\\Norvale\\Tessel Server\\Version 1.0\\Pelorin\\");

  // The profile and the key see the same values.
  key.SetAppPath("Workspace");
  // The text comes first, then the value name; the profile reads the value back because both reach
  // the same store.
  ASSERT_TRUE(key.SetStringValue("NYSE", "Database", false));
  EXPECT_EQ(GetProfileString("Workspace", "Database"), "NYSE");
  // Resets the module-wide registry key and profile name so that later tests see the defaults
  // again.
  SetRegistryKey(nullptr);
  SetProfileName(nullptr);
}

TEST_F(RegistryKey, ValuesRoundTripWithNoNameAsTheDefault) {
  NvRegistryKey key("\\CurrentUser\\Software\\Tessel\\Last");
  ASSERT_TRUE(key.SetStringValue("first", "", false));  // the path's own value name: "Last" of the key Tessel
  // "noname" in any case means the default value, which EnumValue reports as "NoName"; the next
  // line's expand flag stores REG_EXPAND_SZ.
  ASSERT_TRUE(key.SetStringValue("default", "noname", false));
  ASSERT_TRUE(key.SetStringValue("%HOME%", "Path", true));
  const uint32_t number = 42;
  ASSERT_TRUE(key.SetValue("Count", &number, nvreg::REG_DWORD, sizeof number));

  EXPECT_EQ(key.NumValues(), 4);
  std::vector<std::string> names;
  // The test expects the names in the order the values were written.
  for (int i = 0; i < key.NumValues(); ++i) names.push_back(key.EnumValue(i));
  EXPECT_EQ(names, (std::vector<std::string>{"Last", "NoName", "Path", "Count"}));
  EXPECT_EQ(key.EnumValue(4), "");
  EXPECT_EQ(key.LastResult(), ResultFromWin32(nvreg::ERROR_NO_MORE_ITEMS));

  NvRegistryKey parent("\\CurrentUser\\Software\\");
  // The path ends in '\', so it names the key Software, whose only subkey is Tessel; index 1 is
  // past the end.
  EXPECT_EQ(parent.NumSubKeys(), 1);
  EXPECT_EQ(parent.EnumSubKey(0), "Tessel");
  EXPECT_EQ(parent.EnumSubKey(1), "");

  EXPECT_EQ(key.NumSubKeys(), 0);  // the values sit in the key Tessel itself
}

TEST_F(RegistryKey, NamesLongerThanTheFirstBufferAreReadInFull) {
  // Names of 350 and 320 characters must come back whole; the null value name below, like an empty
  // one, writes the path's own value name.
  const std::string longValue(350, 'v');
  const std::string longKey(320, 'k');
  NvRegistryKey key(("\\CurrentUser\\Software\\" + longKey + "\\" + longValue).c_str());
  ASSERT_TRUE(key.SetStringValue("x", nullptr, false));
  EXPECT_EQ(key.MaxValueNameLength(), 350);
  EXPECT_EQ(key.EnumValue(0), longValue);
  NvRegistryKey parent("\\CurrentUser\\Software\\");
  EXPECT_EQ(parent.EnumSubKey(0), longKey);
}

TEST_F(RegistryKey, DeleteTreeRemovesEverythingBelowAndNothingBeside) {
  for (const char* path :
       {"\\CurrentUser\\Software\\T\\A\\A1\\v", "\\CurrentUser\\Software\\T\\A\\w",
        "\\CurrentUser\\Software\\T\\B\\NoName", "\\CurrentUser\\Software\\T\\x", "\\CurrentUser\\Software\\Keep\\y"}) {
    ASSERT_TRUE(NvRegistryKey(path).SetStringValue("data", "", false)) << path;
  }
  EXPECT_TRUE(NvRegistryKey("\\CurrentUser\\Software\\T\\A\\w").DeleteTree());  // a value path: that value only
  EXPECT_TRUE(Exists("\\CurrentUser\\Software\\T\\A\\A1\\"));

  NvRegistryKey tree("\\CurrentUser\\Software\\T\\");
  // A key path: T goes with A, A1, B and all their values, while its sibling Keep stays.
  EXPECT_TRUE(tree.DeleteTree());
  EXPECT_FALSE(Exists("\\CurrentUser\\Software\\T\\"));
  EXPECT_TRUE(Exists("\\CurrentUser\\Software\\Keep\\"));
  EXPECT_FALSE(tree.DeleteTree());  // nothing left to delete
  EXPECT_EQ(tree.LastResult(), ResultFromWin32(nvreg::ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryKey, DeleteTreeRefusesAPathWithoutSubkey) {
  ASSERT_TRUE(NvRegistryKey("\\CurrentUser\\Software\\T\\v").SetStringValue("data", "", false));
  // None of these has a subkey (empty, a bare backslash, the root with or without '\', a root
  // followed by an empty component), so each is refused with ERROR_ACCESS_DENIED and nothing is
  // deleted.
  for (const char* path : {"", "\\", "\\CurrentUser\\", "\\CurrentUser", "\\currentuser\\\\"}) {
    NvRegistryKey root(path);
    EXPECT_FALSE(root.DeleteTree()) << path;
    EXPECT_EQ(root.LastResult(), ResultFromWin32(nvreg::ERROR_ACCESS_DENIED)) << path;
  }
  EXPECT_TRUE(Exists("\\CurrentUser\\Software\\T\\"));
}

// A failing call must replace the code kept from an earlier success: index -1 leaves a negative
// LastResult, and a valid index still works afterwards.
TEST_F(RegistryKey, EnumeratingANegativeIndexFailsAfterASuccess) {
  NvRegistryKey key("\\CurrentUser\\Software\\E\\");
  ASSERT_TRUE(key.SetStringValue("default", "NoName", false));
  ASSERT_TRUE(key.SetStringValue("data", "named", false));
  EXPECT_EQ(key.EnumValue(0), "NoName");
  EXPECT_EQ(key.EnumValue(-1), "");
  EXPECT_LT(key.LastResult(), 0);
  EXPECT_EQ(key.EnumValue(1), "named");
  EXPECT_EQ(key.EnumSubKey(-1), "");
  EXPECT_LT(key.LastResult(), 0);
}

TEST_F(RegistryKey, OpenReportsWin32ResultsAndRemoteMachinesFail) {
  NvRegistryKey key("\\CurrentUser\\Software\\Missing\\");
  // Default options do not create, so a missing key fails, stays closed and keeps the Win32 error
  // in HRESULT form.
  EXPECT_FALSE(key.Open({}));
  EXPECT_FALSE(key.IsOpen());
  EXPECT_EQ(key.LastResult(), static_cast<HRESULT>(0x80070002));

  nvreg::DWORD disposition = 0;
  NvRegistryOpenOptions create;
  create.create = 1;
  create.disposition = &disposition;
  // With create set, the same object makes the key, reports REG_CREATED_NEW_KEY through
  // disposition and keeps 0.
  EXPECT_TRUE(key.Open(create));
  EXPECT_TRUE(key.IsOpen());
  EXPECT_EQ(disposition, nvreg::REG_CREATED_NEW_KEY);
  EXPECT_EQ(key.LastResult(), 0);
  EXPECT_TRUE(key.Delete());
  EXPECT_FALSE(key.IsOpen());

  // With a machine part, Open fails even with create, and so do the calls that open the key
  // themselves: NumSubKeys gives -1 and SetStringValue false.
  NvRegistryKey remote("\\\\Server\\LocalMachine\\Software\\");
  EXPECT_FALSE(remote.Open(create));
  EXPECT_EQ(remote.LastResult(), static_cast<HRESULT>(0x80070035));
  EXPECT_EQ(remote.NumSubKeys(), -1);
  EXPECT_FALSE(remote.SetStringValue("x", "v", false));
}
