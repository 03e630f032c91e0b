#include "MsDate.h"

#include <cmath>
#include <limits>

#include "OleDate.h"

double MetaStockToDate(float yymmdd, float hhmmss) {
  constexpr double kMissing = std::numeric_limits<double>::infinity();
  // Far outside any date the OLE range can hold; also keeps the int conversions below defined.
  if (!(std::fabs(yymmdd) < 1e9f) || !(std::fabs(hhmmss) < 1e9f)) return kMissing;
  const int i = int(yymmdd);
  int y = i / 10000;
  if (yymmdd < 0) y -= 1;
  const int r = i - 10000 * y;
  const int month = r / 100;
  const int t = int(hhmmss);
  const int hour = t / 10000;
  const int minute = (t % 10000) / 100;
  ole::DateTime fields{1900 + y, month, r - 100 * month, hour, minute, t - 10000 * hour - 100 * minute};
  const auto date = ole::FromDateTime(fields);
  return date ? *date : kMissing;
}

int DateToMetaStock(double date, float* yymmdd, float* hhmmss) {
  *yymmdd = *hhmmss = 0.0f;
  const auto fields = ole::ToDateTime(date);
  if (!fields) return 0;
  float d = float(fields->year - 1900);
  d *= 10000.0f;
  d += float(fields->month) * 100.0f;
  d += float(fields->day);
  float t = float(fields->hour) * 10000.0f;
  t += float(fields->minute) * 100.0f;
  t += float(fields->second);
  *yymmdd = d;
  *hhmmss = t;
  return 1;
}
