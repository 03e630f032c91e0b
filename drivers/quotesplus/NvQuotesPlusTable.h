// One security of QuotesPlus as a table. It caches nothing: every read selects the symbol on the
// "QuotesPlus.Price" object and asks QuotesPlus again. Bars run from 1 - n (the oldest) to 0 (the
// newest), so row r (0-based, oldest first) is bar r - n + 1.
//
// Every read throws the automation layer's exceptions (COleException, COleDispatchException)
// when QuotesPlus fails; the caller decides what that means.
#pragma once

#include "platform/com/DispatchDriver.h"

#include <string>

class NvQuotesPlusTable {
 public:
  static constexpr int kNumColumns = 6;

  // Column index 0..5: "Open", "High", "Low", "Close", "Volume", "OI"; null for any other index.
  static const char* ColumnName(int index);
  // The price object's id of a column named in exact case, or 0 for an unknown name.
  static nvcom::DISPID ColumnId(const char* name);

  const std::string& Symbol() const { return symbol_; }
  void SetSymbol(std::string symbol) { symbol_ = std::move(symbol); }

  // Dates of the oldest and newest bar; the missing value when there are no bars.
  double FirstDate(nvcom::COleDispatchDriver& price) const;
  double LastDate(nvcom::COleDispatchDriver& price) const;
  // Rows from RangeStart(from) to RangeEnd(to); 0 when the range holds no bar.
  int NumRecords(nvcom::COleDispatchDriver& price, double from, double to) const;
  // Copies the dates (or the values of the column id) of the range's rows, at most count.
  void GetDates(nvcom::COleDispatchDriver& price, double from, double to, double* out, int count) const;
  void GetColumn(nvcom::COleDispatchDriver& price, nvcom::DISPID id, double from, double to, double* out,
                 int count) const;
  // The date of a row; the missing value outside the rows.
  double GetRecordDate(nvcom::COleDispatchDriver& price, int row) const;
  // The values of the bar dated exactly date into out[0 .. min(count, 6)), as GetColumn converts
  // them; 0 when no bar has that date.
  int GetRecord(nvcom::COleDispatchDriver& price, double date, double* out, int count) const;

 private:
  std::string symbol_;
};
