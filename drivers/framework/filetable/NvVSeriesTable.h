// The file-driver table classes: one object per table of a driver that reads whole series into
// memory. NvVSeriesTable keeps the name, the value column names, the cached record count and date
// range, and the data as an attached in-memory table that exists only between Load and Unload.
// NvVCommentTable adds named text comments, NvVQuoteTable the comments "Symbol" and "Frame".
// A derived driver table supplies the loading of data. Copies are deep: a copy owns its own data.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/memtable/NvTimeSeriesMemTable.h"

class NvVSeriesTable {
 public:
  NvVSeriesTable();
  NvVSeriesTable(const NvVSeriesTable& other) : NvVSeriesTable() { NvVSeriesTable::Assign(other); }
  NvVSeriesTable& operator=(const NvVSeriesTable& other) {
    Assign(other);
    return *this;
  }
  NvVSeriesTable(NvVSeriesTable&&) = default;
  NvVSeriesTable& operator=(NvVSeriesTable&&) = default;
  virtual ~NvVSeriesTable() = default;

  // Replaces this table's state by a deep copy of other's; unloads first, so no stale data stays.
  virtual void Assign(const NvVSeriesTable& other);
  // Attaches an empty in-memory table with the columns unless data is attached. 1, or 0 on failure.
  virtual int Load();
  // Frees the attached data without saving. Returns 1 when data was attached.
  virtual int Unload();
  // Takes the record count, date range and column names from the attached data.
  virtual void Refresh();

  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  bool IsLoaded() const { return data_ != nullptr; }
  NvTimeSeriesMemTable* Data() { return data_.get(); }
  const NvTimeSeriesMemTable* Data() const { return data_.get(); }
  double FirstDate() const { return firstDate_; }
  double LastDate() const { return lastDate_; }
  int RecordCount() const { return recordCount_; }

  int NumColumns() const { return int(columns_.size()); }
  const std::vector<std::string>& ColumnNames() const { return columns_; }
  // The name at index, or null outside the list or for an empty name.
  const char* GetColumnName(int index) const;
  // The first column whose name equals name ignoring case, -1 when none.
  int FindColumn(const char* name) const;
  bool HasColumn(const char* name) const { return FindColumn(name) >= 0; }
  // Inserts a column name at position 0..count (and the column, when loaded). 0 when the name
  // exists (ignoring case) or the position is out of range.
  int InsertColumnName(int position, const char* name);
  int RemoveColumnName(const char* name) { return RemoveColumnAt(FindColumn(name)); }
  int RemoveColumnAt(int index);

  // The data operations load the table first and fail (0 unless stated) when that fails; they
  // return what the in-memory table's operation returns.
  int GetDates(double from, double to, double* out, int count);
  int SetDates(double from, double to, const double* dates, int count);  // refreshes on success
  int GetColumn(const char* name, double from, double to, double* out, int count) {
    return GetColumnAt(FindColumn(name), from, to, out, count);
  }
  int GetColumnAt(int index, double from, double to, double* out, int count);
  int SetColumn(const char* name, double from, double to, const double* values, int count) {
    return SetColumnAt(FindColumn(name), from, to, values, count);
  }
  int SetColumnAt(int index, double from, double to, const double* values, int count);
  // The cached count when the range is exactly the cached date range (no load); else the rows in range.
  int NumRecordsInRange(double from, double to);
  int GetRecordIndex(double date);  // -1 when absent
  double GetRecordDate(int index);  // the missing value out of range; 0.0 when Load fails
  int GetRecord(double date, double* out, int count) { return GetRecordAt(GetRecordIndex(date), out, count); }
  int GetRecordAt(int index, double* out, int count);
  int SetRecord(double date, const double* values, int count) {
    return SetRecordAt(GetRecordIndex(date), values, count);
  }
  int SetRecordAt(int index, const double* values, int count);
  int CreateRecord(double date);  // refreshes on success
  int DeleteRecord(double date) { return DeleteRecordAt(GetRecordIndex(date)); }
  int DeleteRecordAt(int index);  // refreshes on success

 protected:
  // The kind of in-memory table Load attaches; a driver that writes data back attaches a tracked one.
  virtual std::unique_ptr<NvTimeSeriesMemTable> MakeData() const;
  std::vector<std::string>& MutableColumns() { return columns_; }
  void SetDateRange(double first, double last) { firstDate_ = first, lastDate_ = last; }

 private:
  std::string name_;
  int recordCount_ = 0;
  double firstDate_, lastDate_;
  std::vector<std::string> columns_;
  std::unique_ptr<NvTimeSeriesMemTable> data_;
};

class NvVCommentTable : public NvVSeriesTable {
 public:
  NvVCommentTable() = default;
  NvVCommentTable(const NvVCommentTable& other) : NvVCommentTable() { NvVCommentTable::Assign(other); }
  NvVCommentTable& operator=(const NvVCommentTable& other) {
    Assign(other);
    return *this;
  }
  NvVCommentTable(NvVCommentTable&&) = default;
  NvVCommentTable& operator=(NvVCommentTable&&) = default;

  // Comments included when other is a comment table.
  void Assign(const NvVSeriesTable& other) override;
  // SetComment of the index-th name.
  virtual int SetCommentAt(int index, const char* text);
  // Replaces the text of an existing comment; 0 when the name was never added.
  virtual int SetComment(const char* name, const char* text);

  // Adds the name with an empty text unless present.
  void AddComment(const std::string& name) { comments_.try_emplace(name); }
  bool HasComment(const char* name) const { return name && comments_.count(name) > 0; }
  // The text, or null when the name is absent (names compare case-sensitively).
  const char* GetComment(const char* name) const;
  // Names are listed in ascending byte order; null outside 0..count-1.
  const char* GetCommentName(int index) const;
  int NumComments() const { return int(comments_.size()); }

  int SetCommentChar(const char* name, unsigned char code);  // a one-character text
  int GetCommentChar(const char* name) const;                // code of the first character, 0 when none
  int SetCommentInt(const char* name, int value);            // "%i"
  int SetCommentReal(const char* name, float value);         // "%f"
  double GetCommentReal(const char* name) const;             // 0.0 when empty, absent or not a number

 private:
  std::map<std::string, std::string> comments_;
};

class NvVQuoteTable : public NvVCommentTable {
 public:
  NvVQuoteTable();
  NvVQuoteTable(const NvVQuoteTable& other) : NvVQuoteTable() { NvVQuoteTable::Assign(other); }
  NvVQuoteTable& operator=(const NvVQuoteTable& other) {
    Assign(other);
    return *this;
  }
  NvVQuoteTable(NvVQuoteTable&&) = default;
  NvVQuoteTable& operator=(NvVQuoteTable&&) = default;

  virtual const char* GetSymbol() const { return GetComment("Symbol"); }
  virtual int SetSymbol(const char* text) { return SetComment("Symbol", text); }
  virtual const char* GetFrame() const { return GetComment("Frame"); }
  virtual int SetFrame(const char* text) { return SetComment("Frame", text); }
};
