// An in-memory table that remembers whether it was changed since it was filled, for drivers that
// write their data back. Every writing slot sets the flag before it does the base operation, so
// the flag is set even when that operation then fails; the by-name and by-date forms reach the
// index forms through their slots and so mark the table too. DeleteDates alone does not set it
// (its callers, SetDates and the range deletes, are marked themselves).
//
// With KeepOriginal, the first change after the table was marked clean copies the content as it
// was before (Original), so a writer can later tell its own changes from another program's.
#pragma once

#include <memory>

#include "common/memtable/NvTimeSeriesMemTable.h"

class NvTrackedMemTable : public NvTimeSeriesMemTable {
 public:
  bool IsChanged() const { return changed_; }
  // Marking the table clean forgets the original: the content now is what the files hold.
  void SetChanged(bool changed) {
    changed_ = changed;
    if (!changed) original_.reset();
  }
  void KeepOriginal() { keepOriginal_ = true; }
  // The content before the first change since the table was last clean; null when not kept.
  const NvTimeSeriesMemTable* Original() const { return original_.get(); }

  int DeleteAllDates() override { return Mark(), NvTimeSeriesMemTable::DeleteAllDates(); }
  int SetDates(double from, double to, const double* dates, int count) override {
    return Mark(), NvTimeSeriesMemTable::SetDates(from, to, dates, count);
  }
  int SetAllDates(const double* dates, int count) override {
    return Mark(), NvTimeSeriesMemTable::SetAllDates(dates, count);
  }
  int SetColumn(int column, double from, double to, const double* values, int count) override {
    return Mark(), NvTimeSeriesMemTable::SetColumn(column, from, to, values, count);
  }
  int SetWholeColumn(int column, const double* values, int count) override {
    return Mark(), NvTimeSeriesMemTable::SetWholeColumn(column, values, count);
  }
  int CreateColumn(int position, const char* name) override {
    return Mark(), NvTimeSeriesMemTable::CreateColumn(position, name);
  }
  int DeleteColumn(int column) override { return Mark(), NvTimeSeriesMemTable::DeleteColumn(column); }
  int DeleteColumnByName(const char* name) override { return DeleteColumn(FindColumn(name)); }
  int SetValue(int row, int column, double value) override {
    return Mark(), NvTimeSeriesMemTable::SetValue(row, column, value);
  }
  int SetValueByDate(double date, int column, double value) override { return SetValue(FindDate(date), column, value); }
  int SetRecord(int row, const double* values, int count) override {
    return Mark(), NvTimeSeriesMemTable::SetRecord(row, values, count);
  }
  int CreateRecord(double date) override { return Mark(), NvTimeSeriesMemTable::CreateRecord(date); }
  int DeleteRecord(int row) override { return Mark(), NvTimeSeriesMemTable::DeleteRecord(row); }
  int DeleteRecordByDate(double date) override { return DeleteRecord(FindDate(date)); }

 private:
  void Mark() {
    if (!changed_ && keepOriginal_) original_ = std::make_unique<NvTimeSeriesMemTable>(*this);
    changed_ = true;
  }
  bool changed_ = false;
  bool keepOriginal_ = false;
  std::unique_ptr<NvTimeSeriesMemTable> original_;
};
