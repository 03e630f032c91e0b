#pragma once

#include <optional>
#include <string>

// The table a page shows: its server, database and table names; empty names when none is selected.
struct ViewTable {
  std::string server;
  std::string database;
  std::string table;

  bool Selected() const { return !server.empty() && !database.empty() && !table.empty(); }
  friend bool operator==(const ViewTable&, const ViewTable&) = default;
};

// Reads a comment of the table; false when it does not exist. The text is read into a buffer of
// size characters (at least 1).
bool ReadComment(const ViewTable& t, const char* comment, int size, std::string& text);

// Whether the table can store a comment it does not hold (callers read it first): its driver lists
// the name among its comments, or takes the removal of a comment it does not hold (a store with a
// fixed set of comments refuses names outside it). Writes nothing.
bool CanStoreComment(const ViewTable& t, const char* comment);

// Makes the changes made to the table reach its store now, so that another program sees them and a
// crash loses none: the drivers write or release what they hold of a table when it is closed (the
// next read opens it again). False when the driver could not save the table.
bool SaveTable(const ViewTable& t);
// The message that tells the user that SaveTable failed.
std::string NotSavedText(const ViewTable& t);

// True when the table's comment "Frame" equals "Intraday" ignoring case.
bool IsIntradayTable(const ViewTable& t);

// The date range and record count of an open table.
struct TableRange {
  double first;
  double last;
  int records;
};

// Opens the selected table and reads its range; nothing when none is selected, it does not open
// or it holds no record.
std::optional<TableRange> OpenTableRange(const ViewTable& t);
