#pragma once

#include "explorer/views/core/ViewTable.h"

#include <string>
#include <vector>

// The "Info" page's content: the table's known comments in titled sections, one line per comment
// that exists ("General Info", "Data Ranges", and "Data Origin" for a linked table).
struct InfoLine {
  std::string label;  // a section title, or a display name with a colon; empty for a spacer row
  std::string text;   // the comment's text
  bool title = false;
};

// The lines from row 1 down (row 0 stays empty); none when no table is selected.
std::vector<InfoLine> ReadInfoLines(const ViewTable& table);

// Rows the sheet has while a table is selected, and the last row that the lines may fill.
inline constexpr int kInfoSheetRows = 20;
inline constexpr int kInfoLastRow = 18;
