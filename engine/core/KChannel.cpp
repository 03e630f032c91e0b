/*
 * A series of dated points, each with a value, a lower limit and an upper limit, split at the
 * first forecast date into observations and forecasts. A series may instead mirror another series
 * by id. Every read and write then goes through Source(), which follows the reference chain to the
 * series that holds the table, and MarkChanged flags both the caller and that source. The channel
 * cache maps ids to live series, and SetId, Load and the destructor keep its entry in step with
 * channelId_. Names are held as ids in a shared name map, and Save and Load use the one folder
 * named by the text of the id.
 */
#include "engine/core/KChannel.h"

#include "engine/core/KBaseModel.h"
#include "engine/core/KEngineCore.h"
#include "engine/store/KFolder.h"
#include "engine/store/KFolderStore.h"
#include "engine/util/EngineValues.h"

#include <strings.h>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Column indexes into the three-column table.
constexpr int kValue = 0, kLower = 1, kUpper = 2;
// Chains are a few series long; a longer walk means a cycle from a damaged file.
constexpr int kMaxChainLength = 10000;

// Seeking to the start before each write means a repeated save replaces the id already in the file
// instead of adding after it.
void WriteIdFile(KFolder* folder, const char* name, std::uint64_t id) {
  KFile* file = folder->GetFile(name);
  file->Seek(0);
  file->WriteId(id);
}

std::uint64_t ReadIdFile(KFolder* folder, const char* name) {
  KFile* file = folder->GetFile(name);
  file->Seek(0);
  return file->ReadId();
}

}  // namespace

// New ids are drawn until SetId accepts one that neither the store nor the cache holds, which also
// registers this series in the cache.
KChannel::KChannel() : firstForecast_(NoValue()) {
  series_ = std::make_unique<KTimeSeries>(3);
  while (!SetId(NewObjectId())) {
  }
  changed_ = true;
}

// A copy gets a fresh id of its own; Assign then takes over the contents and name, but not the id.
KChannel::KChannel(const KChannel& other) : firstForecast_(NoValue()) {
  while (!SetId(NewObjectId())) {
  }
  Assign(other);
}

// The cache entry is removed only while it still points at this object, so another series
// registered under the same id stays registered.
KChannel::~KChannel() {
  KObjectPtrMap<KChannel>* cache = GetChannelCache();
  if (cache && channelId_ != 0 && cache->Find(channelId_) == this) cache->Remove(channelId_);
}

KChannel& KChannel::Assign(const KChannel& other) {
  if (&other == this) return *this;
  // If other mirrors a series, the copy mirrors the same source, because SetReference follows
  // other's chain.
  if (other.GetReference()) {
    series_.reset();
    firstForecast_ = NoValue();
    SetReference(const_cast<KChannel*>(&other));
  } else {
    // A copy of a series without points still gets a table of its own, so it can take points.
    series_ = std::make_unique<KTimeSeries>(3);
    referenceId_ = 0;
    firstForecast_ = NoValue();
    // Points and the first forecast date are copied only when the other table has rows.
    if (other.series_ && other.series_->NumRows() > 0) {
      *series_ = *other.series_;
      firstForecast_ = other.firstForecast_;
    }
  }
  // The name id is shared rather than copied. A later rename that goes through Replace therefore
  // renames both series.
  nameId_ = other.nameId_;
  changed_ = true;
  return *this;
}

bool KChannel::SetId(std::uint64_t id) {
  KObjectPtrMap<KChannel>* cache = GetChannelCache();
  // Setting the current id again succeeds only while the cache still maps that id to this series.
  if (id != 0 && id == channelId_) return cache->Find(id) == this;
  // A refused id changes nothing: zero, an id with a stored record, or an id that another live
  // series holds.
  if (id == 0 || GetFolderStore()->Exists(id) || cache->Find(id)) return false;
  if (channelId_ != 0 && cache->Find(channelId_) == this) cache->Remove(channelId_);
  cache->Insert(id, this);
  channelId_ = id;
  changed_ = true;
  return true;
}

const char* KChannel::GetName() const { return nameId_ ? GetNameMap()->GetName(nameId_) : nullptr; }

// There are four cases. A null name clears the name id. Text already in the map takes that text's
// id, so the series shares it. A series that already has a name gets its text replaced for every
// sharer. Otherwise a fresh id is registered for the new text.
bool KChannel::SetName(const char* name) {
  changed_ = true;
  KNameMap* names = GetNameMap();
  if (!name) {
    nameId_ = 0;
    return true;
  }
  if (const std::uint64_t known = names->FindId(name)) {
    nameId_ = known;
    return true;
  }
  if (const char* current = GetName()) {
    // Renaming by letter case only keeps the text; otherwise every sharer of the id is renamed.
    if (strcasecmp(current, name) != 0) names->Replace(nameId_, name);
    return true;
  }
  std::uint64_t id = NewObjectId();
  while (!names->Insert(id, name)) id = NewObjectId();
  nameId_ = id;
  return true;
}

KChannel* KChannel::GetReference() const { return referenceId_ ? FindChannel(referenceId_) : nullptr; }

bool KChannel::SetReference(KChannel* other) {
  if (!other) return false;
  // Checked before anything changes: a refused call leaves this series as it was.
  KChannel* source = other->Source();
  if (source == this || !source->series_) return false;
  changed_ = true;
  series_.reset();
  firstForecast_ = NoValue();
  referenceId_ = source->channelId_;
  // The source's text is already in the name map, so SetName gives this series the same name id. A
  // source without a name clears it.
  SetName(source->GetName());
  return true;
}

KBaseModel* KChannel::GetForecastsModel() const { return forecastsModel_ ? FindModel(forecastsModel_) : nullptr; }

void KChannel::SetForecastsModel(KBaseModel* model) {
  forecastsModel_ = model ? model->GetId() : 0;
  changed_ = true;
}

// This gives the series an empty table of its own and drops any mirror link.
bool KChannel::ResetSeries() {
  if (series_) {
    series_->Clear();
  } else {
    series_ = std::make_unique<KTimeSeries>(3);
  }
  referenceId_ = 0;
  firstForecast_ = NoValue();
  changed_ = true;
  return true;
}

// After Clear the series has no table, so the insert and set calls fail until ResetSeries or Load
// gives it one.
void KChannel::Clear() {
  series_.reset();
  referenceId_ = forecastsModel_ = nameId_ = 0;
  firstForecast_ = NoValue();
  changed_ = true;
}

// The points of the source are cleared, and every series that mirrors it sees the change.
void KChannel::ClearValues() {
  KChannel* source = Source();
  if (source->series_) source->series_->Clear();
  source->firstForecast_ = NoValue();
  MarkChanged(source);
}

// The walk stops at a missing or self reference, or after kMaxChainLength steps, and returns the
// last series reached. A cyclic chain from a damaged file therefore still ends.
KChannel* KChannel::Source() const {
  const KChannel* series = this;
  for (int step = 0; step < kMaxChainLength; ++step) {
    KChannel* next = series->GetReference();
    if (!next || next == series) break;
    series = next;
  }
  return const_cast<KChannel*>(series);
}

void KChannel::MarkChanged(KChannel* source) {
  changed_ = true;
  source->changed_ = true;
}

// A negative row means there are no forecasts, which is how NumObservations and NumForecasts read
// it. Without a table the result is always -1.
int KChannel::ForecastRow() const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->IndexOf(source->firstForecast_) : -1;
}

double KChannel::ColumnAt(int row, int column) const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->ValueAt(row, column) : NoValue();
}

// ---- observations ----

int KChannel::NumObservations() const {
  const KChannel* source = Source();
  if (!source->series_) return 0;
  const int forecastRow = ForecastRow();
  return forecastRow < 0 ? source->series_->NumRows() : forecastRow;
}

// Only observation rows count, so a date in the forecast part gives -1.
int KChannel::FindDate(double date) const {
  const KChannel* source = Source();
  if (!source->series_) return -1;
  const int row = source->series_->IndexOf(date);
  return row >= 0 && row < NumObservations() ? row : -1;
}

// On an empty series LastDate asks for index -1 and gets NoValue.
double KChannel::GetDate(int i) const {
  return i >= 0 && i < NumObservations() ? Source()->series_->DateAt(i) : NoValue();
}

double KChannel::LastDate() const { return GetDate(NumObservations() - 1); }

// These row indexes cover the whole table, forecast rows included, unlike GetDate.
double KChannel::GetValue(int row) const { return ColumnAt(row, kValue); }
double KChannel::GetLowerLimit(int row) const { return ColumnAt(row, kLower); }
double KChannel::GetUpperLimit(int row) const { return ColumnAt(row, kUpper); }

double KChannel::GetValueAt(double date) const {
  const int row = FindDate(date);
  return row < 0 ? NoValue() : GetValue(row);
}
double KChannel::GetLowerLimitAt(double date) const {
  const int row = FindDate(date);
  return row < 0 ? NoValue() : GetLowerLimit(row);
}
double KChannel::GetUpperLimitAt(double date) const {
  const int row = FindDate(date);
  return row < 0 ? NoValue() : GetUpperLimit(row);
}

// The returned pointers point into the source's table; each is null when there is no table.
const double* KChannel::GetDates() const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->Dates() : nullptr;
}
const double* KChannel::GetValues() const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->Column(kValue) : nullptr;
}
const double* KChannel::GetLowerLimits() const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->Column(kLower) : nullptr;
}
const double* KChannel::GetUpperLimits() const {
  const KChannel* source = Source();
  return source->series_ ? source->series_->Column(kUpper) : nullptr;
}

// Only observation rows can be set here; forecast rows go through SetForecast. Without a table
// NumObservations is 0, so the bounds check also covers a missing table.
bool KChannel::SetPoint(int i, double value, double lower, double upper) {
  if (i < 0 || i >= NumObservations()) return false;
  KChannel* source = Source();
  source->series_->SetValueAt(i, kValue, value);
  source->series_->SetValueAt(i, kLower, lower);
  source->series_->SetValueAt(i, kUpper, upper);
  MarkChanged(source);
  return true;
}

bool KChannel::SetPointAt(double date, double value, double lower, double upper) {
  return SetPoint(FindDate(date), value, lower, upper);
}

// InsertRow places the row by its date. The first forecast date is not changed here.
bool KChannel::InsertPoint(double date, double value, double lower, double upper) {
  KChannel* source = Source();
  const double values[] = {value, lower, upper};
  if (!source->series_ || !source->series_->InsertRow(date, values)) return false;
  MarkChanged(source);
  return true;
}

// The row index covers the whole table, forecast rows included.
bool KChannel::DeletePoint(int row) {
  KChannel* source = Source();
  if (!source->series_ || row < 0 || row >= source->series_->NumRows()) return false;
  source->series_->DeleteRow(row);
  // Without the first forecast's row the later rows count as observations again.
  if (ForecastRow() < 0) source->firstForecast_ = NoValue();
  MarkChanged(source);
  return true;
}

// If the forecasts start at or before the last new date, they are cleared first. Passing the
// table's own date array skips adding dates. When the observation count then equals count, each
// column is set whole. Otherwise each date is looked up, and a date that is not an observation is
// skipped.
bool KChannel::SetObservations(const double* dates, const double* values, const double* lower, const double* upper,
                               int count) {
  KChannel* source = Source();
  if (!source->series_ || count <= 0 || !dates) return false;
  if (NumForecasts() > 0 && FirstForecastDate() <= dates[count - 1]) ClearForecasts();
  KTimeSeries& table = *source->series_;
  if (dates != table.Dates()) table.AddDates(dates, count);
  if (NumObservations() == count) {
    if (values) table.SetColumn(kValue, values, count);
    if (lower) table.SetColumn(kLower, lower, count);
    if (upper) table.SetColumn(kUpper, upper, count);
  } else {
    for (int k = 0; k < count; ++k) {
      const int row = FindDate(dates[k]);
      if (row < 0) continue;
      if (values) table.SetValueAt(row, kValue, values[k]);
      if (lower) table.SetValueAt(row, kLower, lower[k]);
      if (upper) table.SetValueAt(row, kUpper, upper[k]);
    }
  }
  MarkChanged(source);
  return true;
}

// ---- forecasts ----

int KChannel::NumForecasts() const {
  const int forecastRow = ForecastRow();
  return forecastRow < 0 ? 0 : Source()->series_->NumRows() - forecastRow;
}

double KChannel::FirstForecastDate() const { return GetForecastDate(0); }

double KChannel::LastForecastDate() const { return GetForecastDate(NumForecasts() - 1); }

// Forecast i is table row ForecastRow() + i; i = 0 is the first forecast.
double KChannel::GetForecastDate(int i) const {
  return i >= 0 && i < NumForecasts() ? Source()->series_->DateAt(ForecastRow() + i) : NoValue();
}
double KChannel::GetForecastValue(int i) const {
  return i >= 0 && i < NumForecasts() ? GetValue(ForecastRow() + i) : NoValue();
}
double KChannel::GetForecastLowerLimit(int i) const {
  return i >= 0 && i < NumForecasts() ? GetLowerLimit(ForecastRow() + i) : NoValue();
}
double KChannel::GetForecastUpperLimit(int i) const {
  return i >= 0 && i < NumForecasts() ? GetUpperLimit(ForecastRow() + i) : NoValue();
}

bool KChannel::SetForecast(int i, double value, double lower, double upper) {
  if (i < 0 || i >= NumForecasts()) return false;
  KChannel* source = Source();
  const int row = ForecastRow() + i;
  source->series_->SetValueAt(row, kValue, value);
  source->series_->SetValueAt(row, kLower, lower);
  source->series_->SetValueAt(row, kUpper, upper);
  MarkChanged(source);
  return true;
}

void KChannel::ClearForecasts() {
  KChannel* source = Source();
  // The range runs from the first forecast date to the table's last date, so every forecast row
  // goes.
  if (NumForecasts() > 0) source->series_->DeleteRange(FirstForecastDate(), source->series_->LastDate());
  source->firstForecast_ = NoValue();
  MarkChanged(source);
}

// Replaces the forecasts: old forecasts go, then observation rows dated from dates[0] on. For
// example, observations up to day 10 and new forecasts from day 9 drop the rows of days 9 and 10.
// The columns are then filled from dates[0].
bool KChannel::SetForecasts(const double* dates, const double* values, const double* lower, const double* upper,
                            int count) {
  KChannel* source = Source();
  if (!source->series_ || !dates || count <= 0) return false;
  ClearForecasts();
  KTimeSeries& table = *source->series_;
  // Observations at or after the first new forecast make way for the forecasts.
  if (table.NumRows() && table.LastDate() >= dates[0]) table.DeleteRange(dates[0], table.LastDate());
  table.AddDates(dates, count);
  source->firstForecast_ = dates[0];
  if (values) table.SetColumnFrom(kValue, dates[0], values, count);
  if (lower) table.SetColumnFrom(kLower, dates[0], lower, count);
  if (upper) table.SetColumnFrom(kUpper, dates[0], upper, count);
  MarkChanged(source);
  return true;
}

// Adds one forecast. Observations dated after date are dropped from the end, the row is inserted,
// and date becomes the first forecast when there is none yet or when it is earlier. A non-finite
// date is refused.
bool KChannel::AddForecast(double date, double value, double lower, double upper) {
  KChannel* source = Source();
  if (!source->series_ || !std::isfinite(date)) return false;
  while (NumObservations() > 0 && LastDate() > date) source->series_->DeleteRow(NumObservations() - 1);
  // The series is marked changed before inserting, because rows may already have been deleted even
  // if InsertRow then fails.
  MarkChanged(source);
  const double values[] = {value, lower, upper};
  if (!source->series_->InsertRow(date, values)) return false;
  if (ForecastRow() < 0 || source->firstForecast_ > date) source->firstForecast_ = date;
  return true;
}

// ---- persistence ----

bool KChannel::Save(KFolder* folder) {
  char idText[kIdTextSize];
  if (!folder || std::strcmp(folder->GetName(), IdToText(channelId_, idText)) != 0) return false;
  WriteIdFile(folder, "ChannelID", channelId_);
  WriteIdFile(folder, "ReferenceID", referenceId_);
  WriteIdFile(folder, "ForecastsModel", forecastsModel_);
  WriteIdFile(folder, "ChannelName", nameId_);
  KFile* firstForecast = folder->GetFile("FirstForecast");
  firstForecast->Seek(0);
  firstForecast->WriteDouble(firstForecast_);
  if (series_ && !series_->Save(folder)) return false;
  changed_ = false;
  return true;
}

bool KChannel::Load(KFolder* folder) {
  // Clearing and unregistering first means a refused record leaves this series without a table and
  // not registered in the cache.
  Clear();
  KObjectPtrMap<KChannel>* cache = GetChannelCache();
  if (channelId_ != 0 && cache->Find(channelId_) == this) cache->Remove(channelId_);
  if (!folder) return false;
  const std::uint64_t id = ReadIdFile(folder, "ChannelID");
  // An id of zero, or one that another live series holds, is refused with channelId_ set to zero.
  // A later failure to read the table returns false with the id already registered.
  if (id == 0 || (cache->Find(id) && cache->Find(id) != this)) {
    channelId_ = 0;
    return false;
  }
  cache->Insert(id, this);
  channelId_ = id;
  referenceId_ = ReadIdFile(folder, "ReferenceID");
  if (referenceId_ == 0) {
    ResetSeries();
    if (!series_->Load(folder)) return false;
  }
  KFile* firstForecast = folder->GetFile("FirstForecast");
  firstForecast->Seek(0);
  // A first-forecast file shorter than one 8-byte double reads as no forecast.
  firstForecast_ = firstForecast->GetSize() >= 8 ? firstForecast->ReadDouble() : NoValue();
  forecastsModel_ = ReadIdFile(folder, "ForecastsModel");
  nameId_ = ReadIdFile(folder, "ChannelName");
  changed_ = false;
  return true;
}

void KChannel::Dump() const {
  const char* name = GetName() ? GetName() : "";
  std::printf("%s\n%s\n", name, std::string(std::strlen(name), '-').c_str());
  std::printf("Series ID: %llu\nForecasting model: %llu\n", static_cast<unsigned long long>(channelId_),
              static_cast<unsigned long long>(forecastsModel_));
  // A mirror holds no points, so only the id of the series it mirrors is printed.
  if (referenceId_) {
    std::printf("Mirrors: %llu\n", static_cast<unsigned long long>(referenceId_));
    return;
  }
  if (!series_ || series_->NumRows() == 0) {
    std::printf("No points\n");
    return;
  }
  const std::string rule(64, '-');
  std::printf("%s\n", rule.c_str());
  for (int row = 0; row < series_->NumRows(); ++row) {
    // A rule is printed just before the first forecast row, separating observations from
    // forecasts.
    if (row == ForecastRow()) std::printf("%s\n", rule.c_str());
    std::printf("%f\t%f\t%f\t%f\n", series_->DateAt(row), series_->ValueAt(row, kValue), series_->ValueAt(row, kLower),
                series_->ValueAt(row, kUpper));
  }
  std::printf("%s\n", rule.c_str());
}
