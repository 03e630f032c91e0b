// One TeleChart security as a table: its comments come from the component when the server opens,
// its daily bars (up to 15000) are read into memory on first use and dropped when it is closed.
#pragma once

#include "drivers/framework/filetable/NvVSeriesTable.h"

class NvTeleChartTable : public NvVQuoteTable {
 public:
  // Adds the comments "Exchange", "Category", "Optionable", "IsActive" and "Warden Number" and the
  // columns "Open", "High", "Low", "Close", "Volume"; "Frame" is "Day".
  NvTeleChartTable();

  // Reads the security's bars from the server's component, oldest first, unless loaded. 0 for a
  // table without a security id, without bars, or while the server is closed.
  int Load() override;

  // The comment's text read as a decimal integer; 0 when empty, absent or not a number.
  int GetCommentInt(const char* name) const;
};
