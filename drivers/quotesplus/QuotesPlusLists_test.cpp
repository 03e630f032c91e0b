// List files as QuotesPlus and its users leave them, and the lookups that ignore case.
#include "drivers/quotesplus/QuotesPlusLists.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

using Symbols = std::vector<std::string>;

// Parses a string as though it were the contents of a list file.
Symbols Read(const std::string& text) {
  std::istringstream in(text);
  return ReadListSymbols(in);
}

TEST(QuotesPlusLists, ListFileLinesGiveTheirFirstField) {
  struct Case {
    const char* what;
    std::string text;
    Symbols symbols;
  };
  // Used in two cases: once as the field after a symbol and once as the symbol itself.
  const std::string longRest(2000, 'x');
  const Case cases[] = {
      {"fields", "MSFT,Microsoft,NASDAQ\nIBM,International Business Machines\n", {"MSFT", "IBM"}},
      {"Windows line ends", "MSFT,Microsoft\r\nIBM\r\n", {"MSFT", "IBM"}},
      {"no final line end", "MSFT\nIBM", {"MSFT", "IBM"}},
      {"empty and field-less lines", "\n,Nothing\r\n\nAAPL\n", {"AAPL"}},
      // A line longer than any fixed piece is one line: its rest never becomes a symbol.
      {"long line", "GE," + longRest + "\nXOM\n", {"GE", "XOM"}},
      {"long symbol field", longRest + ",x\n", {longRest}},
      {"empty file", "", {}},
  };
  // SCOPED_TRACE tags each failure with the case's what text.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(c.text), c.symbols);
  }
}

// Matching ignores case but not length: a trailing space gives 0, just like an unknown name.
TEST(QuotesPlusLists, FixedListsAreFoundIgnoringCase) {
  EXPECT_EQ(FixedLists().size(), 13u);
  EXPECT_EQ(FixedListMask("All Stocks"), 14);
  EXPECT_EQ(FixedListMask("all stocks"), 14);
  EXPECT_EQ(FixedListMask("ALL FUTURES(CASH, CONTRACTS, CONTINUOUS CONTRACTS)"), 224);
  EXPECT_EQ(FixedListMask("All Data Symbols"), 255);
  EXPECT_EQ(FixedListMask("All Stocks "), 0);
  EXPECT_EQ(FixedListMask("Tech"), 0);
}

// TECH.LST and tech.lst can exist side by side only where file names are case-sensitive, and each
// spelling must find its own file; "Lists" and "BANKS.lst" find their single entry by the
// case-insensitive scan.
TEST(QuotesPlusLists, EntriesAreFoundIgnoringCaseExactSpellingFirst) {
  const auto folder = nvtest::TestFolder();
  std::filesystem::create_directories(folder / "LISTS");
  std::ofstream(folder / "LISTS" / "TECH.LST") << "MSFT\n";
  std::ofstream(folder / "LISTS" / "tech.lst") << "IBM\n";
  std::ofstream(folder / "LISTS" / "Banks.lst") << "C\n";
  const auto lists = FindEntryIgnoringCase(folder, "Lists");
  EXPECT_EQ(lists, folder / "LISTS");
  EXPECT_EQ(FindEntryIgnoringCase(lists, "tech.lst"), lists / "tech.lst");
  EXPECT_EQ(FindEntryIgnoringCase(lists, "TECH.LST"), lists / "TECH.LST");
  EXPECT_EQ(FindEntryIgnoringCase(lists, "BANKS.lst"), lists / "Banks.lst");
  EXPECT_TRUE(FindEntryIgnoringCase(lists, "Energy.lst").empty());
  // A missing folder gives an empty path rather than an exception.
  EXPECT_TRUE(FindEntryIgnoringCase(folder / "missing", "x").empty());
}

}  // namespace
