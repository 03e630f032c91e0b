// The symbol lists of QuotesPlus: thirteen fixed lists chosen by a security-type mask, and the
// list files of its data folder.
#pragma once

#include <array>
#include <filesystem>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

struct NvFixedList {
  const char* name;
  int mask;
};

// The fixed lists in their listing order.
const std::array<NvFixedList, 13>& FixedLists();

// The mask of the fixed list of that name (compared ignoring case), or 0 for any other name.
int FixedListMask(std::string_view name);

// The symbols of a list file: each line's first comma-separated field, in order. Lines are read
// whole whatever their length; line ends ("\n" or "\r\n") are not part of a field, and lines with
// an empty first field give nothing.
std::vector<std::string> ReadListSymbols(std::istream& in);

// The entry of folder called name: the exact spelling when present, else one that differs only in
// case (real data folders are often upper case); empty when there is none or the folder cannot
// be read.
std::filesystem::path FindEntryIgnoringCase(const std::filesystem::path& folder, const std::string& name);
