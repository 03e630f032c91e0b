/*
 * Keeps the thirteen fixed lists in a static table built on first use and looks up a mask by name,
 * ignoring case. It also splits list files into their first fields and finds a folder entry by
 * name regardless of case, preferring the exact spelling.
 */
#include "drivers/quotesplus/QuotesPlusLists.h"

#include <strings.h>

#include <system_error>

const std::array<NvFixedList, 13>& FixedLists() {
  static const std::array<NvFixedList, 13> lists{{
      {"All Stocks", 14},
      {"Stocks and Indexes", 15},
      {"Mutual Funds", 16},
      {"Stocks and Mutual Funds", 30},
      {"Stocks, Indexes and Mutual Funds", 31},
      {"Futures Cash", 32},
      {"Futures Contracts", 64},
      {"Futures Continuous Contracts", 128},
      {"Cash and Contracts", 96},
      {"Cash and Continuous Contracts", 160},
      {"Contracts and Continuous Contracts", 192},
      {"All Futures(Cash, Contracts, Continuous Contracts)", 224},
      {"All Data Symbols", 255},
  }};
  return lists;
}

int FixedListMask(std::string_view name) {
  for (const NvFixedList& list : FixedLists()) {
    const std::string_view listName(list.name);
    // The length test comes first because strncasecmp compares only name.size() bytes; without it,
    // "All" would match "All Stocks".
    if (listName.size() == name.size() && strncasecmp(listName.data(), name.data(), name.size()) == 0) return list.mask;
  }
  return 0;
}

std::vector<std::string> ReadListSymbols(std::istream& in) {
  std::vector<std::string> symbols;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // With no comma, find gives npos and the whole line becomes the symbol.
    std::string symbol = line.substr(0, line.find(','));
    if (!symbol.empty()) symbols.push_back(std::move(symbol));
  }
  return symbols;
}

std::filesystem::path FindEntryIgnoringCase(const std::filesystem::path& folder, const std::string& name) {
  std::error_code error;
  if (std::filesystem::exists(folder / name, error)) return folder / name;
  std::filesystem::directory_iterator it(folder, error), end;
  // The error_code overloads turn a missing or unreadable folder into an empty result instead of
  // an exception.
  for (; !error && it != end; it.increment(error)) {
    if (strcasecmp(it->path().filename().c_str(), name.c_str()) == 0) return it->path();
  }
  return {};
}
