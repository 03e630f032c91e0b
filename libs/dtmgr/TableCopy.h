// Replacing one table's content by another's through the driver interface, so that the
// destination ends as an exact replica of the source, or stays as it was.
#pragma once

#include <string>
#include <vector>

// Everything a table holds that a copy carries: its dates and each value column.
struct TableContent {
  std::vector<double> dates;
  std::vector<std::string> columns;
  std::vector<std::vector<double>> values;  // one per column, a value per date
};

// The value column names of an open table, in the driver's order.
std::vector<std::string> ColumnNames(const char* s, const char* d, const char* t);

// Reads the whole open table. False when the driver fails to give any part of it.
bool ReadContent(const char* s, const char* d, const char* t, TableContent& content);

// Makes the open destination table hold exactly the content: its dates, its columns and nothing
// else. A driver with a block write (SetData) gets the dates and values in that one call, which
// it lands whole; the columns only the destination had are dropped right after it (a kill in
// between leaves them without values). The other drivers get the changes while they hold them
// in memory and write them at the CloseTable that ends the copy, and a failed write puts the old
// content back. False when the copy did not land.
bool ReplaceContent(const char* s, const char* d, const char* t, const TableContent& content);
