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

// Makes the open destination table hold exactly the content: its dates, each as a record of its
// own, and its columns in their order and spelling, and nothing else. A driver that replaces a
// table in one change (ReplaceData) gets everything in that call, which it lands whole. The others
// get the changes column by column and then the records (SetData when they have it, else the
// per-part calls, which they hold in memory until the CloseTable that ends the copy); the result
// is read back, and a destination that did not take the content as it is (it merged dates, kept
// columns in an order of its own, refused a value or the save) gets its old content back. False
// when the copy did not land, with why saying what the destination could not do.
bool ReplaceContent(const char* s, const char* d, const char* t, const TableContent& content, std::string& why);
