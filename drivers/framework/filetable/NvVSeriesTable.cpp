/*
 * Implements the driver table classes. The name, column names, record count and date range live in
 * the object, and the rows live in an attached memory table. Every data operation calls Load
 * first, which attaches an empty table with the cached column names when none is attached.
 * Operations that change rows or dates then call Refresh to re-derive the cache from the data,
 * while column-name edits change both lists at the same position so they stay aligned. Comments
 * are a byte-ordered map from name to text.
 */
#include "drivers/framework/filetable/NvVSeriesTable.h"

#include <strings.h>

#include <charconv>
#include <cstdio>
#include <limits>

namespace {
// Used as the first and last date of a table that has no rows.
constexpr double kMissing = std::numeric_limits<double>::infinity();
}

// ---- NvVSeriesTable ----

NvVSeriesTable::NvVSeriesTable() : firstDate_(kMissing), lastDate_(kMissing) {}

std::unique_ptr<NvTimeSeriesMemTable> NvVSeriesTable::MakeData() const {
  return std::make_unique<NvTimeSeriesMemTable>();
}

// The early return matters because Unload would otherwise free other's data before it is copied.
// The cached fields are copied even from an unloaded table, so the copy can answer cached queries.
// The data is copied through one buffer: first all dates, then each column is created by name and
// filled.
void NvVSeriesTable::Assign(const NvVSeriesTable& other) {
  if (&other == this) return;
  Unload();
  name_ = other.name_;
  columns_ = other.columns_;
  firstDate_ = other.firstDate_;
  lastDate_ = other.lastDate_;
  recordCount_ = other.recordCount_;
  if (!other.data_) return;
  NvTimeSeriesMemTable& source = *other.data_;
  auto copy = MakeData();
  const int rows = source.NumRows();
  std::vector<double> buffer(std::size_t(rows > 0 ? rows : 1));
  if (rows > 0) {
    source.GetAllDates(buffer.data(), rows);
    copy->SetAllDates(buffer.data(), rows);
  }
  for (int i = 0; i < source.NumColumns(); ++i) {
    copy->CreateColumn(i, source.GetColumnName(i));
    if (rows > 0) {
      source.GetWholeColumn(i, buffer.data(), rows);
      copy->SetWholeColumn(i, buffer.data(), rows);
    }
  }
  data_ = std::move(copy);
}

// Loading does not touch the cached count or dates, so after an Unload they can describe rows the
// new empty table lacks.
int NvVSeriesTable::Load() {
  if (data_) return 1;
  auto data = MakeData();
  if (!data) return 0;
  for (std::size_t i = 0; i < columns_.size(); ++i) data->CreateColumn(int(i), columns_[i].c_str());
  data_ = std::move(data);
  return 1;
}

int NvVSeriesTable::Unload() {
  if (!data_) return 0;
  data_.reset();
  return 1;
}

// A null column name is stored as "", which keeps positions aligned with the data's columns.
void NvVSeriesTable::Refresh() {
  if (!data_) return;
  recordCount_ = data_->NumRows();
  firstDate_ = recordCount_ > 0 ? data_->FirstDate() : kMissing;
  lastDate_ = recordCount_ > 0 ? data_->LastDate() : kMissing;
  columns_.clear();
  for (int i = 0; i < data_->NumColumns(); ++i) {
    const char* name = data_->GetColumnName(i);
    columns_.emplace_back(name ? name : "");
  }
}

const char* NvVSeriesTable::GetColumnName(int index) const {
  if (index < 0 || index >= NumColumns() || columns_[std::size_t(index)].empty()) return nullptr;
  return columns_[std::size_t(index)].c_str();
}

int NvVSeriesTable::FindColumn(const char* name) const {
  if (!name) return -1;
  for (std::size_t i = 0; i < columns_.size(); ++i)
    if (strcasecmp(columns_[i].c_str(), name) == 0) return int(i);
  return -1;
}

// All failures return 0 before anything changes. Inserting the data column at the same position
// keeps the name list and the data aligned.
int NvVSeriesTable::InsertColumnName(int position, const char* name) {
  if (!name || HasColumn(name) || position < 0 || position > NumColumns()) return 0;
  columns_.insert(columns_.begin() + position, name);
  if (data_) data_->CreateColumn(position, name);
  return 1;
}

// RemoveColumnName passes -1 for an unknown name, and that is rejected here.
int NvVSeriesTable::RemoveColumnAt(int index) {
  if (index < 0 || index >= NumColumns()) return 0;
  columns_.erase(columns_.begin() + index);
  if (data_) data_->DeleteColumn(index);
  return 1;
}

int NvVSeriesTable::GetDates(double from, double to, double* out, int count) {
  return Load() ? data_->GetDates(from, to, out, count) : 0;
}

int NvVSeriesTable::SetDates(double from, double to, const double* dates, int count) {
  if (!Load() || !data_->SetDates(from, to, dates, count)) return 0;
  Refresh();
  return 1;
}

int NvVSeriesTable::GetColumnAt(int index, double from, double to, double* out, int count) {
  return Load() ? data_->GetColumn(index, from, to, out, count) : 0;
}

// Setting values changes neither the count nor the dates, so there is no refresh.
int NvVSeriesTable::SetColumnAt(int index, double from, double to, const double* values, int count) {
  return Load() ? data_->SetColumn(index, from, to, values, count) : 0;
}

// The shortcut compares doubles exactly with the cached range. With a cache of 1..3 and 3 records,
// (1, 3) returns 3 without loading, and an empty table's (infinity, infinity) returns 0. Otherwise
// a range that falls between two dates gives an end index before the start index, which yields 0.
int NvVSeriesTable::NumRecordsInRange(double from, double to) {
  if (from == firstDate_ && to == lastDate_) return recordCount_;
  if (!Load()) return 0;
  const int s = data_->RangeStartIndex(from);
  const int e = data_->RangeEndIndex(to);
  if (s < 0 || e < 0 || data_->NumRows() == 0 || e < s) return 0;
  return e - s + 1;
}

int NvVSeriesTable::GetRecordIndex(double date) { return Load() ? data_->FindDate(date) : -1; }

double NvVSeriesTable::GetRecordDate(int index) { return Load() ? data_->DateAt(index) : 0.0; }

// The result is normalized to 1 or 0.
int NvVSeriesTable::GetRecordAt(int index, double* out, int count) {
  return Load() && data_->GetRecord(index, out, count) ? 1 : 0;
}

int NvVSeriesTable::SetRecordAt(int index, const double* values, int count) {
  return Load() ? data_->SetRecord(index, values, count) : 0;
}

int NvVSeriesTable::CreateRecord(double date) {
  if (!Load() || !data_->CreateRecord(date)) return 0;
  Refresh();
  return 1;
}

int NvVSeriesTable::DeleteRecordAt(int index) {
  if (!Load() || !data_->DeleteRecord(index)) return 0;
  Refresh();
  return 1;
}

// ---- NvVCommentTable ----

void NvVCommentTable::Assign(const NvVSeriesTable& other) {
  // Comments are copied only from a different comment table; otherwise this table's comments stay
  // as they are. The base Assign then copies everything else.
  if (const auto* source = dynamic_cast<const NvVCommentTable*>(&other); source && source != this)
    comments_ = source->comments_;
  NvVSeriesTable::Assign(other);
}

// An out-of-range index gives a null name, which SetComment rejects.
int NvVCommentTable::SetCommentAt(int index, const char* text) { return SetComment(GetCommentName(index), text); }

int NvVCommentTable::SetComment(const char* name, const char* text) {
  if (!name) return 0;
  const auto it = comments_.find(name);
  if (it == comments_.end()) return 0;
  it->second = text ? text : "";
  return 1;
}

const char* NvVCommentTable::GetComment(const char* name) const {
  if (!name) return nullptr;
  const auto it = comments_.find(name);
  return it == comments_.end() ? nullptr : it->second.c_str();
}

const char* NvVCommentTable::GetCommentName(int index) const {
  if (index < 0 || index >= NumComments()) return nullptr;
  // std::next walks the map, so the cost grows with index.
  const auto& name = std::next(comments_.begin(), index)->first;
  return name.empty() ? nullptr : name.c_str();
}

int NvVCommentTable::SetCommentChar(const char* name, unsigned char code) {
  const char text[2] = {char(code), '\0'};
  return SetComment(name, text);
}

int NvVCommentTable::GetCommentChar(const char* name) const {
  const char* text = GetComment(name);
  // The cast makes bytes above 127 come back as 128..255, and empty text gives 0 from its
  // terminator.
  return text ? static_cast<unsigned char>(text[0]) : 0;
}

int NvVCommentTable::SetCommentInt(const char* name, int value) {
  char text[16];
  // Sixteen bytes hold any 32-bit int, the longest being "-2147483648" at eleven characters.
  std::snprintf(text, sizeof text, "%i", value);
  return SetComment(name, text);
}

int NvVCommentTable::SetCommentReal(const char* name, float value) {
  // "%f" in the "C" locale, whatever locale the host program set.
  char text[400];
  // std::to_chars ignores the locale. The last byte is kept back for the terminator, and on
  // failure ptr is the end of the given range, so the write below stays in bounds.
  const auto end = std::to_chars(text, text + sizeof text - 1, double(value), std::chars_format::fixed, 6).ptr;
  *end = '\0';
  return SetComment(name, text);
}

double NvVCommentTable::GetCommentReal(const char* name) const {
  const char* text = GetComment(name);
  if (!text) return 0.0;
  while (*text == ' ') ++text;
  const std::string_view view(text);
  double value = 0.0;
  // Text after a leading number is ignored, so "12abc" reads as 12. Empty or non-numeric text
  // yields 0.0.
  if (std::from_chars(view.data(), view.data() + view.size(), value).ec != std::errc()) return 0.0;
  return value;
}

// ---- NvVQuoteTable ----

NvVQuoteTable::NvVQuoteTable() {
  // Every quote table starts with these two comments, both with empty text.
  AddComment("Symbol");
  AddComment("Frame");
}
