/*
 * Parses delimited text with a state machine that tracks whether it is inside double quotes, and
 * formats the table back, quoting only the cells that need it. Parse squares the rows to the first
 * row's width. Format reuses output_, so its pointer lasts until the next Format.
 */
#include "drivers/framework/odbc/NvTextTable.h"

int NvTextTable::Parse(const char* text, char rowSep, char fieldSep) {
  rows_.clear();
  if (!text) return 0;
  std::vector<std::string> row(1);
  bool quoted = false;
  // A quote outside quotes starts quoting, even in mid-cell. An unclosed quote runs to the end of
  // the text.
  for (const char* p = text; *p; ++p) {
    const char c = *p;
    if (quoted) {
      if (c != '"') {
        row.back() += c;
      } else if (p[1] == '"') {
        row.back() += '"';
        ++p;
      } else {
        quoted = false;
      }
    } else if (c == '"') {
      quoted = true;
    } else if (c == fieldSep) {
      row.emplace_back();
    } else if (c == rowSep) {
      rows_.push_back(std::move(row));
      row.assign(1, std::string());
    } else {
      row.back() += c;
    }
  }
  rows_.push_back(std::move(row));
  const std::size_t columns = rows_[0].size();
  // Shorter rows gain empty cells and longer ones lose their extras: "a,b,extra" under a two-cell
  // header keeps "a" and "b".
  for (auto& cells : rows_) cells.resize(columns);
  return 1;
}

const char* NvTextTable::Format(char rowSep, char fieldSep) {
  output_.clear();
  for (std::size_t r = 0; r < rows_.size(); ++r) {
    if (r) output_ += rowSep;
    for (std::size_t c = 0; c < rows_[r].size(); ++c) {
      if (c) output_ += fieldSep;
      const std::string& cell = rows_[r][c];
      // A cell is quoted when it holds either separator, a quote, or a line break, so Parse reads
      // it back whole.
      if (cell.find_first_of(std::string{fieldSep, rowSep, '"', '\n', '\r'}) == std::string::npos) {
        output_ += cell;
        continue;
      }
      output_ += '"';
      for (char ch : cell) output_ += ch == '"' ? std::string("\"\"") : std::string(1, ch);
      output_ += '"';
    }
  }
  return output_.c_str();
}

void NvTextTable::Resize(std::size_t rows, std::size_t columns) {
  rows_.resize(rows);
  for (auto& cells : rows_) cells.resize(columns);
}

int NvTextTable::RemoveColumn(std::size_t index) {
  if (index >= Columns()) return 0;
  for (auto& cells : rows_) cells.erase(cells.begin() + std::ptrdiff_t(index));
  return 1;
}

std::string& NvTextTable::Cell(std::size_t row, std::size_t column) {
  if (row < rows_.size() && column < rows_[row].size()) return rows_[row][column];
  // outside_ is cleared on each outside access, so text written into it does not persist.
  outside_.clear();
  return outside_;
}
