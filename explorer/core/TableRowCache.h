#pragma once

#include <array>
#include <string>
#include <unordered_map>

// The seven texts of one row of the tables list.
using TableRow = std::array<std::string, 7>;

// Rows of the tables list already read from the driver, for one server and database. The list
// announces the rows it is about to show; a new range, count or database starts the cache afresh.
class TableRowCache {
 public:
  // True when the hint starts a fresh cache (and the cache was emptied).
  bool Hint(const std::string& server, const std::string& database, int from, int to, int count) {
    if (server == server_ && database == database_ && from == from_ && to == to_ && count == count_) return false;
    rows_.clear();
    server_ = server;
    database_ = database;
    from_ = from;
    to_ = to;
    count_ = count;
    return true;
  }
  const TableRow* Find(int row) const {
    auto it = rows_.find(row);
    return it == rows_.end() ? nullptr : &it->second;
  }
  const TableRow& Store(int row, TableRow texts) { return rows_[row] = std::move(texts); }
  void Clear() {
    rows_.clear();
    server_.clear();
    database_.clear();
    from_ = to_ = -1;
    count_ = 0;
  }

 private:
  std::unordered_map<int, TableRow> rows_;
  std::string server_;
  std::string database_;
  int from_ = -1;
  int to_ = -1;
  int count_ = 0;
};
