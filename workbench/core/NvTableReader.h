#pragma once

#include "workbench/core/NvDriverModule.h"

#include <map>
#include <string>

// Reads one table of a borrowed module over its whole date range (first to last date). Column
// names and comments are fetched once and cached; the texts returned stay valid while the reader
// lives. Reading needs the table open (NvTableList::Open); the comments do not.
class NvTableReader {
 public:
  NvTableReader(const NvDriverModule& module, std::string server, std::string database, std::string table)
      : module_(&module), server_(std::move(server)), database_(std::move(database)), table_(std::move(table)) {}

  const std::string& Table() const { return table_; }

  double FirstDate() const { return module_->FirstDateTime(S(), D(), T()); }
  double LastDate() const { return module_->LastDateTime(S(), D(), T()); }
  int NumRecords() const { return module_->NumRecords(S(), D(), T(), FirstDate(), LastDate()); }
  int GetDates(double* dates, int count) const {
    return module_->GetDates(S(), D(), T(), FirstDate(), LastDate(), dates, count);
  }

  int NumColumns() const { return module_->NumColumns(S(), D(), T()); }
  int MaxColumnName() const { return module_->MaxColumnName(S(), D(), T()); }
  // Null when the name cannot be fetched.
  const char* ColumnName(int index);
  // The column's values; 0 when it has no name or the read fails.
  int ReadColumn(int index, double* values, int count);

  int NumComments() const { return module_->NumComments(S(), D(), T()); }
  int MaxCommentText() const { return module_->MaxCommentText(S(), D(), T()); }
  // Null for an index out of range, a failed fetch or an empty text.
  const char* CommentName(int index);
  const char* CommentText(int index);
  // The first comment named so, ignoring case; -1 when none or name is null.
  int FindComment(const char* name);
  const char* CommentText(const char* name) { return CommentText(FindComment(name)); }

 private:
  struct Comment {
    std::string name;
    std::string text;
  };
  // The comment of index, fetched once: its name, then its text; null when the name fails.
  const Comment* FetchComment(int index);

  const char* S() const { return server_.c_str(); }
  const char* D() const { return database_.c_str(); }
  const char* T() const { return table_.c_str(); }

  const NvDriverModule* module_;
  std::string server_;
  std::string database_;
  std::string table_;
  std::map<int, std::string> columns_;
  std::map<int, Comment> comments_;
};
