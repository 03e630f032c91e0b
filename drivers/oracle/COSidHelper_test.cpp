/*
 * Checks each stage of tnsnames.ora handling. It covers how lines join into entries and where
 * aliases come from, decoding of any encoding, lookup of values by key, the server's filtering of
 * aliases, and the order in which the file is searched for. Aliases runs the reader on a string
 * and keeps only the alias names, in file order. The TnsFileLookup fixture gives every test a
 * fresh test registry store and clears TNS_ADMIN and ORACLE_HOME before and after. That way
 * FindTnsNamesFile sees only the sources a test sets itself.
 */
#include "drivers/oracle/COSidHelper.h"
#include "drivers/oracle/NvOracleServer.h"

#include "common/NvRegistryKey.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Runs the reader on an in-memory string and keeps only the aliases, in file order, so the tests
// can compare them with a list.
std::vector<std::string> Aliases(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> aliases;
  for (const TnsEntry& entry : ReadTnsEntries(in)) aliases.push_back(entry.alias);
  return aliases;
}

// One reader case: a label for failure output, the input text, and the aliases it must produce.
struct TnsCase {
  const char* what;
  const char* text;
  std::vector<std::string> aliases;
};

// Each case feeds raw text to the reader. The second case shows that an entry with no '=' still
// counts, with an empty alias. The fourth case shows that an unfinished last entry is dropped.
TEST(TnsNames, EntriesAreJoinedUntilTheirParenthesesBalance) {
  const TnsCase cases[] = {
      {"multi-line entry, nested parentheses, a commented line inside",
       "# tnsnames.ora Network Configuration File\r\n"
       "\r\n"
       "PROD.WORLD =\r\n"
       "  (DESCRIPTION =\r\n"
       "    (ADDRESS_LIST =\r\n"
       "#     (ADDRESS = (PROTOCOL = TCP)(HOST = old)(PORT = 1521))\r\n"
       "      (ADDRESS = (PROTOCOL = TCP)(HOST = db1)(PORT = 1521))\r\n"
       "    )\r\n"
       "    (CONNECT_DATA = (SERVICE_NAME = prod))\r\n"
       "  )\r\n"
       "TEST=(DESCRIPTION=(ADDRESS=(HOST=db2))(CONNECT_DATA=(SID=test)))\n",
       {"PROD.WORLD", "TEST"}},
      {"an entry without '='", "  (DESCRIPTION (ADDRESS (HOST x)))\nNEXT = (A = 1)\n", {"", "NEXT"}},
      {"the alias is trimmed at the right only after the line is", "\t  ALIAS\t = (X = 1)  \n", {"ALIAS"}},
      {"an unfinished last entry is dropped", "A = (X = 1)\nB = (DESCRIPTION =\n", {"A"}},
      {"lines before the first parenthesis belong to the entry", "A\n=\n(X = 1)\n", {"A"}},
      {"a '#' inside a line is text", "A = (X = #1)\n", {"A"}},
      {"nothing", "", {}},
  };
  // Streaming c.what into the expectation names the failing case in the test output.
  for (const TnsCase& c : cases) EXPECT_EQ(Aliases(c.text), c.aliases) << c.what;
}

// The file as a Windows editor saves it "as Unicode": UTF-16 with its byte-order mark.
std::string Utf16(const std::string& ascii, bool little) {
  // Each ASCII character becomes one 16-bit unit. 'A' becomes 'A', NUL in little endian and NUL,
  // 'A' in big endian.
  std::string bytes = little ? "\xFF\xFE" : "\xFE\xFF";
  for (char c : ascii) {
    bytes += little ? c : '\0';
    bytes += little ? '\0' : c;
  }
  return bytes;
}

// A literal's bytes, NUL bytes included.
template <std::size_t N>
std::string Bytes(const char (&text)[N]) {
  // N counts the literal's terminating NUL, so N - 1 keeps every embedded NUL and drops only the
  // terminator. Building from a plain char pointer would stop at the first embedded NUL.
  return std::string(text, N - 1);
}

// Every encoding must yield the same aliases. A NUL inside an alias removes that entry, but a NUL
// in the entry's other text does not.
TEST(TnsNames, FilesAreReadAsTextWhateverTheirEncoding) {
  const std::string file = "PROD = (DESCRIPTION = (HOST = db1))\r\nTEST = (X = 1)\r\n";
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> aliases;
  } cases[] = {
      {"UTF-16, little endian", Utf16(file, true), {"PROD", "TEST"}},
      {"UTF-16, big endian", Utf16(file, false), {"PROD", "TEST"}},
      {"a UTF-8 byte-order mark before the first alias", "\xEF\xBB\xBFPROD = (X = 1)\n", {"PROD"}},
      {"an alias holding a NUL byte is skipped", Bytes("PR\0D = (X = 1)\nNEXT = (X = 2)\n"), {"NEXT"}},
      {"a NUL byte elsewhere in the entry is text", Bytes("A = (X = \0)\n"), {"A"}},
  };
  // Streaming c.what into the expectation names the failing case in the test output.
  for (const auto& c : cases) EXPECT_EQ(Aliases(c.bytes), c.aliases) << c.what;
  // Characters beyond ASCII, a pair of surrogates among them, come out as UTF-8; a lone one as U+FFFD.
  EXPECT_EQ(TextAsUtf8(Bytes("\xFF\xFE\xE9\x00\x3D\xD8\x00\xDE\x00\xD8")), "\xC3\xA9\xF0\x9F\x98\x80\xEF\xBF\xBD");
  // After the two-byte mark only one byte is left. The decoder needs two bytes per unit, so the
  // result is empty.
  EXPECT_EQ(TextAsUtf8("\xFF\xFE"
                       "A"),
            "")
      << "an odd last byte is no character";
}

TEST(TnsNames, TheServerListsTheAliasesOfAnyFileWithoutFault) {
  // The appended bytes have no mark of their own. They are decoded as more little-endian units of
  // the same stream.
  std::istringstream in(Utf16("ONE = (HOST = a)\nTWO = (HOST = b)\nEXTPROC_1 = (X = 1)\n", true) +
                        Bytes("\0\0T\0\0\0 \0=\0 \0(\0)\0\n\0"));
  NvOracleServer server;
  server.AddAliases(ReadTnsEntries(in));
  // Three readable aliases go in, but only two databases come out. EXTPROC_1 is filtered by
  // AddAliases, and the appended bytes add no database.
  ASSERT_EQ(server.NumDatabases(), 2);
  EXPECT_EQ(*server.DatabaseName(0), "ONE");
  // The entry text is the trimmed line, joined without its line break.
  EXPECT_EQ(server.Find("TWO")->TnsEntryText(), "TWO = (HOST = b)");
}

// Keys match in any letter case, and values come back trimmed. A key that is missing, or one whose
// entry is cut short, gives an empty string.
TEST(TnsNames, ValuesAreFoundByKeyInAnyCase) {
  const std::string entry =
      "PROD=(DESCRIPTION=(ADDRESS_LIST=(ADDRESS=(PROTOCOL=TCP)( host = db1.example )(Port=1522)))"
      "(CONNECT_DATA=(service_name = prod.example)))";
  EXPECT_EQ(TnsValue(entry, "HOST"), "db1.example");
  EXPECT_EQ(TnsValue(entry, "PORT"), "1522");
  EXPECT_EQ(TnsValue(entry, "SERVICE_NAME"), "prod.example");
  EXPECT_EQ(TnsValue(entry, "SID"), "");
  EXPECT_EQ(TnsValue("X=(SID=", "SID"), "");
}

// The client's settings in a registry store of the test and in the environment.
class TnsFileLookup : public testing::Test {
 protected:
  void SetUp() override {
    // Each test gets an empty registry store, so registry values written by an earlier test cannot
    // steer the lookup.
    registry_.emplace();
    unsetenv("TNS_ADMIN");
    unsetenv("ORACLE_HOME");
  }
  // The variables are cleared again so later tests do not inherit them.
  void TearDown() override {
    unsetenv("TNS_ADMIN");
    unsetenv("ORACLE_HOME");
  }
  // A tnsnames.ora in folder/<below>; its path.
  std::string Place(const std::string& folder, const std::string& below) {
    // Creates the folders as needed and writes a one-entry file, so the default constructor later
    // reads exactly one alias.
    const auto path = nvtest::TestFolder() / folder / below / "tnsnames.ora";
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << "A = (X = 1)\n";
    return path.string();
  }
  std::string Home(const std::string& folder) { return (nvtest::TestFolder() / folder).string(); }
  // The ASSERT fails only this helper, since a fatal gtest assertion returns from the function it
  // is in.
  void SetMachineValue(const char* path, const std::string& text) {
    NvRegistryKey key(path);
    ASSERT_TRUE(key.SetStringValue(text.c_str(), "", false)) << path;
  }
  std::optional<nvtest::TestRegistry> registry_;
};

// The sources are added from lowest priority to highest, and each one must win over the ones added
// before it.
TEST_F(TnsFileLookup, TheRegistryHomeComesFirstThenTheLastHomeThenTheEnvironment) {
  EXPECT_EQ(FindTnsNamesFile(), "") << "nothing set";
  // An empty below puts the file straight in the admin folder, where TNS_ADMIN/tnsnames.ora
  // points.
  const std::string admin = Place("admin", "");
  setenv("ORACLE_HOME", Home("envhome").c_str(), 1);
  // Setting ORACLE_HOME is not enough: the file must exist below network/admin.
  EXPECT_EQ(FindTnsNamesFile(), "") << "ORACLE_HOME without the file";
  const std::string envHome = Place("envhome", "network/admin");
  EXPECT_EQ(FindTnsNamesFile(), envHome);
  setenv("TNS_ADMIN", (nvtest::TestFolder() / "admin").c_str(), 1);
  EXPECT_EQ(FindTnsNamesFile(), admin) << "TNS_ADMIN before ORACLE_HOME";

  // LAST_HOME "2" makes the lookup read the home from the HOME2 subkey.
  SetMachineValue("\\LocalMachine\\SOFTWARE\\ORACLE\\ALL_HOMES\\LAST_HOME", "2");
  SetMachineValue("\\LocalMachine\\SOFTWARE\\ORACLE\\HOME2\\ORACLE_HOME", Home("home2"));
  EXPECT_EQ(FindTnsNamesFile(), admin) << "the last home lacks the file";
  const std::string last = Place("home2", "network/admin");
  EXPECT_EQ(FindTnsNamesFile(), last);
  SetMachineValue("\\LocalMachine\\SOFTWARE\\ORACLE\\ORACLE_HOME", Home("home"));
  EXPECT_EQ(FindTnsNamesFile(), last) << "the registry's home lacks the file";
  const std::string first = Place("home", "network/admin");
  EXPECT_EQ(FindTnsNamesFile(), first);
  // The default constructor reads the file found above, which holds the single entry written by
  // Place.
  EXPECT_EQ(COSidHelper().Entries().size(), 1u);
  // A path that does not exist gives an empty list, not an error.
  EXPECT_TRUE(COSidHelper((nvtest::TestFolder() / "missing.ora").string()).Entries().empty());
}

}  // namespace
