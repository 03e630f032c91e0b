/*
 * Loads a selected table's dates and value columns through the data manager into an in-memory time
 * series and serves a window of its rows for charting. Fill resets every field, then sets the
 * window to the kept zoom ending at the last row. ZoomIn and ZoomOut change the zoom and refill,
 * Scroll moves the window's end, and Points turns rows into labels and per-column series.
 */
#include "explorer/views/core/GraphData.h"

#include "common/NvUtil.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/oledate/OleDate.h"

#include <strings.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr const char* kPriceColumns[] = {"Open", "High", "Low", "Close"};
constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool Is(const std::string& name, const char* what) { return strcasecmp(name.c_str(), what) == 0; }

}  // namespace

// A date the conversion rejects gives a single blank, so every point still has a label.
std::string ChartLabel(double date, bool intraday) {
  const auto fields = ole::ToDateTime(date);
  if (!fields) return " ";
  char text[32];
  if (intraday)
    std::snprintf(text, sizeof text, "%d %s %02d:%02d", fields->day, kMonths[fields->month - 1], fields->hour,
                  fields->minute);
  else
    std::snprintf(text, sizeof text, "%d %s", fields->day, kMonths[fields->month - 1]);
  return text;
}

void GraphData::Fill(const ViewTable& table) {
  // Every field is reset before the early returns, so an unselected or unreadable table leaves an
  // empty chart, not the previous one.
  shown_ = table.Selected() ? table : ViewTable{};
  table_ = NvTimeSeriesMemTable();
  names_.clear();
  total_ = 0;
  window_ = 0;
  position_ = 0;
  intraday_ = false;
  const auto range = OpenTableRange(shown_);
  if (!range) return;
  const char* s = shown_.server.c_str();
  const char* d = shown_.database.c_str();
  const char* t = shown_.table.c_str();
  const auto [first, last, records] = *range;
  std::vector<double> buffer(records);
  if (GetDates(s, d, t, first, last, buffer.data(), records) <= 0) return;
  table_.SetAllDates(buffer.data(), records);

  std::vector<std::string> prices(std::size(kPriceColumns)), others;
  const int columns = std::max(NumColumns(s, d, t), 0);
  std::vector<char> name(std::max(MaxColumnName(s, d, t), 1) + 2);
  for (int i = 0; i < columns; ++i) {
    if (GetColumnName(s, d, t, i, name.data(), static_cast<int>(name.size())) <= 0) continue;
    const std::string column = name.data();
    if (Is(column, "Volume") || Is(column, "OI")) continue;
    auto price =
        std::find_if(std::begin(kPriceColumns), std::end(kPriceColumns), [&](const char* p) { return Is(column, p); });
    // Price columns land in their fixed slot whatever their case or place in the table, so "Close,
    // High, Low" still charts as High, Low, Close; other columns follow in table order.
    if (price != std::end(kPriceColumns))
      prices[price - std::begin(kPriceColumns)] = column;
    else
      others.push_back(column);
  }
  for (const std::string& column : prices)
    if (!column.empty()) names_.push_back(column);
  names_.insert(names_.end(), others.begin(), others.end());

  for (const std::string& column : names_) {
    table_.CreateColumn(table_.NumColumns(), column.c_str());
    // A column that cannot be read charts as missing values (a gap), never as zeros.
    if (GetColumn(s, d, t, column.c_str(), first, last, buffer.data(), records) <= 0)
      std::fill(buffer.begin(), buffer.end(), NoDate());
    table_.SetWholeColumnByName(column.c_str(), buffer.data(), table_.NumRows());
  }
  intraday_ = IsIntradayTable(shown_);
  total_ = table_.NumRows();
  // A table shorter than the zoom shows all its rows while zoom_ stays, so a later, longer table
  // gets the zoom again.
  window_ = std::min(zoom_, total_);
  position_ = total_;
}

bool GraphData::StockLayout() const {
  return std::all_of(std::begin(kPriceColumns), std::end(kPriceColumns),
                     [&](const char* p) { return table_.HasColumn(p); });
}

void GraphData::ZoomIn() {
  // Halves down to 2: a window of 50 gives 25, and any window under 4 gives 2.
  zoom_ = window_ < 4 ? 2 : window_ / 2;
  Fill(shown_);
}

void GraphData::ZoomOut() {
  // Doubles but stops at the table's size: window 12 in 200 rows gives 24, window 150 gives 200.
  zoom_ = std::min(window_ * 2, total_);
  Fill(shown_);
}

bool GraphData::Scroll(int delta) {
  // From position 200 with window 50, Scroll(-1000) clamps to 50; another Scroll(-1) then returns
  // false.
  const long moved = std::clamp<long>(static_cast<long>(position_) + delta, window_, total_);
  if (moved == static_cast<long>(position_)) return false;
  position_ = static_cast<unsigned>(moved);
  return true;
}

ChartPoints GraphData::Points(unsigned first, unsigned last) const {
  ChartPoints points;
  last = std::min(last, total_);
  points.names = names_;
  points.series.resize(names_.size());
  for (unsigned row = first; row < last; ++row) {
    points.labels.push_back(ChartLabel(table_.DateAt(static_cast<int>(row)), intraday_));
    for (size_t c = 0; c < names_.size(); ++c)
      points.series[c].push_back(table_.ValueAt(static_cast<int>(row), static_cast<int>(c)));
  }
  return points;
}
