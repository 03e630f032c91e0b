// A rectangular table of texts and its delimited text form: rows separated by rowSep, cells by
// fieldSep. A cell that holds a separator, a double quote or a line break is written between double
// quotes with its quotes doubled, so every text reads back exactly as it was written.
#pragma once

#include <string>
#include <vector>

class NvTextTable {
 public:
  // Replaces the table by the parsed text; the column count is the first row's cell count. A text that
  // ends with rowSep gets an empty last row. 0 for a null text.
  int Parse(const char* text, char rowSep, char fieldSep);
  // The table's delimited form, kept until the next call.
  const char* Format(char rowSep, char fieldSep);
  void Resize(std::size_t rows, std::size_t columns);
  // Removes cell index from every row; 0 when index is not below the column count.
  int RemoveColumn(std::size_t index);
  // A cell; outside the table a shared empty text.
  std::string& Cell(std::size_t row, std::size_t column);
  std::size_t Rows() const { return rows_.size(); }
  std::size_t Columns() const { return rows_.empty() ? 0 : rows_[0].size(); }

 private:
  std::vector<std::vector<std::string>> rows_;
  std::string output_;
  std::string outside_;
};
