#include "drivers/telechart/NvTeleChartTable.h"

#include "drivers/telechart/NvTeleChartServer.h"
#include "platform/oledate/OleDate.h"

#include <charconv>
#include <cstring>
#include <optional>

namespace {

// The OLE date of midnight of a yyyymmdd number, or nothing for an impossible day.
std::optional<double> DayOf(nvcom::LONG yyyymmdd) {
  return ole::FromDateTime({int(yyyymmdd / 10000), int(yyyymmdd % 10000 / 100), int(yyyymmdd % 100), 0, 0, 0});
}

}  // namespace

NvTeleChartTable::NvTeleChartTable() {
  for (const char* comment : {"Exchange", "Category", "Optionable", "IsActive", "Warden Number"}) AddComment(comment);
  int position = 0;
  for (const char* column : {"Open", "High", "Low", "Close", "Volume"}) InsertColumnName(position++, column);
  SetFrame("Day");
}

int NvTeleChartTable::GetCommentInt(const char* name) const {
  const char* text = GetComment(name);
  int value = 0;
  if (text) std::from_chars(text, text + std::strlen(text), value);
  return value;
}

int NvTeleChartTable::Load() {
  const int id = GetCommentInt("Warden Number");
  if (id == 0) return 0;
  if (IsLoaded()) return 1;
  NvTeleChartServer* server = GetDriverServer();
  TeleChartComponent* component = server ? server->Component() : nullptr;
  if (!component) return 0;
  const TeleChartBars bars = component->Prices(id);  // before attaching: a failure leaves nothing half-loaded
  if (!NvVQuoteTable::Load()) return 0;
  NvTimeSeriesMemTable& data = *Data();
  for (int k = bars.Count() - 1; k >= 0; --k) {  // the component gives the newest bar first
    const std::optional<double> date = DayOf(bars.date[std::size_t(k)]);
    if (!date) continue;
    data.CreateRecord(*date);  // a repeated date keeps its row and takes the newer bar's values
    const auto i = std::size_t(k);
    const double values[] = {bars.open[i], bars.high[i], bars.low[i], bars.close[i], double(bars.volume[i])};
    data.SetRecord(data.FindDate(*date), values, 5);
  }
  if (data.NumRows() == 0) {
    Unload();
    return 0;
  }
  Refresh();
  return 1;
}
