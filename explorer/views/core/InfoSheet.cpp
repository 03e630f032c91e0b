/*
 * Builds the Info page lines from the table's comments: each section is a title row followed by
 * one row per comment that reads, and every section after the first is preceded by an empty spacer
 * line.
 */
#include "explorer/views/core/InfoSheet.h"

#include "libs/dtmgr/NvDtMgr.h"

#include <algorithm>

namespace {

struct Entry {
  const char* label;
  const char* comment;
};

constexpr Entry kGeneral[] = {{"Symbol", "Symbol"}, {"Country", "Country"},       {"Exchange", "Exchange"},
                              {"Frame", "Frame"},   {"Optionable", "Optionable"}, {"Category", "Category"}};
constexpr Entry kRanges[] = {{"#Fields", "NumberOfColumns"}, {"Begin", "FirstDateTime"}, {"End", "LastDateTime"}};
constexpr Entry kOrigin[] = {
    {"Link Server", "LinkServer"}, {"Link Database", "LinkDatabase"}, {"Link Table", "LinkTable"}};

}  // namespace

std::vector<InfoLine> ReadInfoLines(const ViewTable& table) {
  std::vector<InfoLine> lines;
  if (!table.Selected()) return lines;
  // One buffer size, from the table's longest comment plus a terminator, serves every read below.
  const int size = std::max(MaxCommentText(table.server.c_str(), table.database.c_str(), table.table.c_str()), 0) + 1;
  auto section = [&](const char* title, const auto& entries) {
    if (!lines.empty()) lines.push_back({});
    lines.push_back({title, "", true});
    for (const Entry& e : entries) {
      std::string text;
      if (ReadComment(table, e.comment, size, text)) lines.push_back({std::string(e.label) + ":", text, false});
    }
  };
  section("General Info", kGeneral);
  section("Data Ranges", kRanges);
  // "Data Origin" appears only when LinkServer reads and is not empty; LinkDatabase or LinkTable
  // alone add no section.
  std::string link;
  // A link removed by a store that keeps its fields reads as empty: no link either.
  if (ReadComment(table, "LinkServer", size, link) && !link.empty()) section("Data Origin", kOrigin);
  return lines;
}
