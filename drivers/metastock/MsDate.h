// MetaStock dates and times: floats of the forms YYMMDD (years counted from 1900, so 2004-01-01 is
// 1040101 and 1899-12-31 is -8769) and HHMMSS.
#pragma once

#include <cstddef>

// The OLE date of a YYMMDD date and an HHMMSS time; +infinity when they form no calendar date
// or time.
double MetaStockToDate(float yymmdd, float hhmmss);

// MetaStockToDate for the records of one file: remembers the last month, since a file's records
// run through the days of a month.
class MsDateReader {
 public:
  double ToDate(float yymmdd, float hhmmss) {
    // The usual record, a day of the remembered month without time, is read inline, without a
    // division: its YYMMDD lies 1 to monthDays above the month's YYMM00.
    if (hhmmss == 0.0f && yymmdd >= 0.0f && yymmdd < 1e9f) {
      const int day = int(yymmdd) - monthBase_;
      if (day >= 1 && day <= monthDays_) return firstOfMonth_ + (day - 1);
    }
    return Convert(yymmdd, hhmmss);
  }

  // ToDate of count dates without time, taken every stride floats from yymmdd. The remembered
  // month lives in registers here: a store to out cannot change it.
  void ToDates(const float* yymmdd, std::size_t stride, std::size_t count, double* __restrict out) {
    int base = monthBase_, days = monthDays_;
    double first = firstOfMonth_;
    for (std::size_t k = 0; k < count; ++k) {
      const float date = yymmdd[k * stride];
      const int day = date >= 0.0f && date < 1e9f ? int(date) - base : 0;
      if (day >= 1 && day <= days) {
        out[k] = first + (day - 1);
        continue;
      }
      out[k] = Convert(date, 0.0f);
      base = monthBase_, days = monthDays_, first = firstOfMonth_;
    }
  }

 private:
  double Convert(float yymmdd, float hhmmss);

  int year_ = 0, month_ = 0, monthDays_ = 0;
  int monthBase_ = -1;  // YYMM00 of the remembered month
  double firstOfMonth_ = 0;
};

// The YYMMDD and HHMMSS forms of an OLE date, built in single precision. Returns 1; returns 0 with
// both forms 0 for a date without calendar form (the missing date).
int DateToMetaStock(double date, float* yymmdd, float* hhmmss);
