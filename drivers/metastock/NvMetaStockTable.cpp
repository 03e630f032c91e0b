/*
 * Implements one MetaStock security as a quote table. The constructor sets up the comment set, the
 * four fixed columns and a daily period. Load attaches tracked data and, when "File" is set,
 * ReadDataFile decodes the data file through a shared byte buffer, falling back to inserting
 * record by record when the dates do not fill straight in. Refresh and EncodeDataFile both rerun
 * DetectFrame, so the period comments follow the spacing of the data. Comment edits are kept
 * against the index's text (indexComments_, editedComments_), so TakeIndexComments can merge
 * another program's index changes with pending edits. MarkWritten belongs after a successful write
 * of EncodeDataFile's image: it records the layout and stamp and clears the change flag.
 */
#include "drivers/metastock/NvMetaStockTable.h"

#include <strings.h>

#include <cmath>
#include <cstring>
#include <ctime>

#include "common/NvUtil.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsDate.h"
#include "drivers/metastock/MsFiles.h"
#include "platform/oledate/OleDate.h"

namespace {

// Every table has these columns; the optional "Open" goes before them and "OI" after them, and
// none of these four can be created or deleted.
const char* const kFixedColumns[] = {"High", "Low", "Close", "Volume"};

struct Period {
  char letter;
  const char* frame;
};
// The letters SetPeriodLetter accepts, each with the text it stores in "Frame"; any other letter
// is stored as none.
constexpr Period kPeriods[] = {{'D', "Day"},     {'I', "Intraday"}, {'M', "Month"},
                               {'Q', "Quorter"}, {'W', "Week"},     {'Y', "Year"}};

// The bytes of the data file being read, kept between reads so that loading many tables reuses
// the same memory. Built when the module loads, it outlives the driver's application object,
// whose destructor may still read a file. (The driver is entered by one thread at a time;
// thread_local would pin the module in memory after dlclose.)
std::vector<std::uint8_t> gFileImage;

double Now() {
  const std::time_t t = std::time(nullptr);
  std::tm local{};
  localtime_r(&t, &local);
  // localtime_r counts months from 0 and years from 1900; seconds are capped at 59 because a leap
  // second shows as 60. A failed conversion gives NoDate.
  const auto date = ole::FromDateTime(
      {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, std::min(local.tm_sec, 59)});
  return date ? *date : NoDate();
}

bool IsFixedColumn(const char* name) {
  for (const char* fixed : kFixedColumns)
    if (std::strcmp(name, fixed) == 0) return true;
  return false;
}

// The smallest of the spacing list d[0] = date[first], d[k] = date[k] - date[k-1] for the rows
// first..end-1, leaving out its last element (with one or two dates, d[0]).
double SmallestSpacing(const NvTimeSeriesMemTable& data, int first, int end) {
  const double* dates = data.DateData();
  // Four running minima, so that the loop over a long series is not one chain of dependent steps.
  double smallest[4] = {dates[first], dates[first], dates[first], dates[first]};
  int k = first + 1;
  // k + 4 < end keeps the largest index read, k + 3, at or below end - 2, the same bound as the
  // tail loop.
  for (; k + 4 < end; k += 4)
    for (int lane = 0; lane < 4; ++lane)
      smallest[lane] = std::min(smallest[lane], dates[k + lane] - dates[k + lane - 1]);
  for (; k + 1 < end; ++k) smallest[0] = std::min(smallest[0], dates[k] - dates[k - 1]);
  return std::min(std::min(smallest[0], smallest[1]), std::min(smallest[2], smallest[3]));
}

float TimeOfDay(double date) {
  float yymmdd, hhmmss;
  DateToMetaStock(date, &yymmdd, &hhmmss);
  return hhmmss;
}

}  // namespace

NvMetaStockTable::NvMetaStockTable() {
  for (const char* name : {"CTFileType", "CTFrequency", "AutorunFlag", "CT 2.8 Flag", "IDA TIme", "StartTime",
                           "StopTime", "Space1", "Space2", "File"})
    AddComment(name);
  SetPeriodLetter('D');
  for (const char* column : kFixedColumns) MutableColumns().emplace_back(column);
  // A new table has no records, so its cached range is the single moment of creation.
  const double now = Now();
  SetDateRange(now, now);
}

void NvMetaStockTable::Assign(const NvVSeriesTable& other) {
  NvVQuoteTable::Assign(other);
  // Place and comment state are copied only from another MetaStock table, and never from the table
  // itself.
  if (const auto* table = dynamic_cast<const NvMetaStockTable*>(&other); table && table != this) {
    place_ = table->place_;
    indexComments_ = table->indexComments_;
    editedComments_ = table->editedComments_;
  }
}

bool NvMetaStockTable::OverCapacity() const {
  // An unloaded table goes by the record count of its index record.
  return (IsLoaded() ? Data()->NumRows() : RecordCount()) > kMaxDataRecords;
}

std::unique_ptr<NvTimeSeriesMemTable> NvMetaStockTable::MakeData() const {
  auto data = std::make_unique<NvTrackedMemTable>();
  // The first change after a clean mark snapshots the content, which OriginalData then returns.
  data->KeepOriginal();
  data->SetChanged(true);  // a copy's data is new to the files; ReadDataFile marks a fresh read clean
  return data;
}

bool NvMetaStockTable::DataChanged() const {
  const auto* data = static_cast<const NvTrackedMemTable*>(Data());
  return data && data->IsChanged();
}

std::string NvMetaStockTable::UnsavedChanges() const {
  std::string edits;
  // Worked example: edits of Symbol and Frame plus changed data give "data changes and edits of
  // Symbol, Frame".
  for (const std::string& name : editedComments_)
    if (Edited(name)) edits += (edits.empty() ? "edits of " : ", ") + name;
  if (!DataChanged()) return edits.empty() ? "changes" : edits;  // edits back to the index's text
  return edits.empty() ? "data changes" : "data changes and " + edits;
}

void NvMetaStockTable::MarkDataChanged() {
  if (IsLoaded()) Tracked()->SetChanged(true);
}

int NvMetaStockTable::Load() {
  if (IsLoaded()) return 1;
  if (!NvVSeriesTable::Load()) return 0;
  const char* file = File();
  // With no data file there is nothing to read, so the empty data counts as clean until it is
  // edited.
  if (!file || !*file) {
    Tracked()->SetChanged(false);
    return 1;
  }
  if (!ReadDataFile()) {
    // Detaching the data keeps the table unloaded after a failed read.
    NvVSeriesTable::Unload();
    return 0;
  }
  Refresh();
  return 1;
}

void NvMetaStockTable::Refresh() {
  NvVSeriesTable::Refresh();
  DetectFrame();
}

int NvMetaStockTable::SetComment(const char* name, const char* text) {
  if (!name) return 0;
  if (strcasecmp(name, "CTFrequency") == 0) {
    // Only the first character counts; empty text is refused, not stored as "no period".
    if (!text || !*text) return 0;
    SetPeriodLetter(text[0]);
    return 1;
  }
  if (strcasecmp(name, "Frame") == 0) return text && *text ? SetFrame(text) : 0;
  // "File" is set only through SetFile, which bypasses this override.
  if (strcasecmp(name, "File") == 0) return 0;
  return NvVQuoteTable::SetComment(name, text);
}

int NvMetaStockTable::EditComment(const char* name, const char* text) {
  std::vector<std::string> before;
  // Every comment is snapshotted, because one SetComment can change several; "CTFrequency" also
  // rewrites "Frame".
  for (int i = 0; i < NumComments(); ++i) before.emplace_back(GetComment(GetCommentName(i)));
  if (!SetComment(name, text)) return 0;
  for (int i = 0; i < NumComments(); ++i)
    if (before[std::size_t(i)] != GetComment(GetCommentName(i))) editedComments_.insert(GetCommentName(i));
  return 1;
}

void NvMetaStockTable::MarkCommentsIndexed() {
  indexComments_.clear();
  for (int i = 0; i < NumComments(); ++i) indexComments_[GetCommentName(i)] = GetComment(GetCommentName(i));
  editedComments_.clear();
}

std::string NvMetaStockTable::IndexedComment(const std::string& name) const {
  const auto found = indexComments_.find(name);
  return found == indexComments_.end() ? std::string() : found->second;
}

bool NvMetaStockTable::Edited(const std::string& name) const {
  // A name stays in editedComments_ even after it is edited back to the index text, so
  // CommentsChanged stays true while Edited is false.
  return editedComments_.count(name) && IndexedComment(name) != GetComment(name.c_str());
}

bool NvMetaStockTable::TakeIndexComments(const NvMetaStockTable& indexed) {
  for (const std::string& name : editedComments_) {
    const std::string now = indexed.GetComment(name.c_str()) ? indexed.GetComment(name.c_str()) : "";
    // Worked example: Symbol indexed as "A" and edited here to "B" conflicts only if the index now
    // holds a third text such as "C"; "A" or "B" there is no conflict.
    if (Edited(name) && now != IndexedComment(name) && now != GetComment(name.c_str())) return false;
  }
  for (int i = 0; i < NumComments(); ++i) {
    const std::string name = GetCommentName(i);
    // The base setter is used so that "CTFrequency" does not rewrite "Frame" here, and "File"
    // keeps this table's own path.
    if (name != "File" && !Edited(name)) NvVCommentTable::SetComment(name.c_str(), indexed.GetComment(name.c_str()));
  }
  return true;
}

void NvMetaStockTable::TakeCommentEdits(const NvMetaStockTable& other) {
  for (const std::string& name : other.editedComments_) {
    NvVCommentTable::SetComment(name.c_str(), other.GetComment(name.c_str()));
    // The other table's index baseline is copied along with its text, so Edited compares against
    // the same text it did.
    indexComments_[name] = other.IndexedComment(name);
    editedComments_.insert(name);
  }
}

int NvMetaStockTable::CreateColumn(const char* name) {
  if (!name) return 0;
  // The fixed columns always exist, so asking for one succeeds and changes nothing.
  if (IsFixedColumn(name)) return 1;
  if (!IsLoaded()) return 0;
  // "Open" goes in first place and "OI" last, the order SetColumnsFromFieldCount gives.
  if (std::strcmp(name, "Open") == 0) return InsertColumnName(0, name);
  if (std::strcmp(name, "OI") == 0) return InsertColumnName(NumColumns(), name);
  return 0;
}

int NvMetaStockTable::DeleteColumn(const char* name) {
  if (!name || IsFixedColumn(name) || !IsLoaded()) return 0;
  if (std::strcmp(name, "Open") != 0 && std::strcmp(name, "OI") != 0) return 0;
  const int index = FindColumn(name);
  if (index < 0) return 0;
  MarkDataChanged();  // the file layout changes even when no row does
  return RemoveColumnAt(index);
}

int NvMetaStockTable::ReadDataFile() {
  const char* file = File();
  NvTimeSeriesMemTable* data = Data();
  if (!data || !file || !*file) return 0;
  const int columns = NumColumns();
  // The layout comes from the file as last read or written, not from the current period letter.
  const bool intraday = place_.dataIntraday;
  // The decoder writes exactly this many value columns, so the attached data must have the same
  // count.
  if (data->NumColumns() != columns) return 0;
  switch (ReadDataFileImage(file, columns, intraday, gFileImage, &place_.dataStamp)) {
    case MsDataRead::kRead:
      break;
    case MsDataRead::kOtherLayout:
      WriteStoredLogLine("MetaStock", std::string(file) +
                                          " not read: its size does not match its record count and the " +
                                          std::to_string(RecordLength()) + "-byte records its index names");
      return 0;
    case MsDataRead::kUnreadable:
      WriteStoredLogLine("MetaStock", std::string(file) + " not read: it is missing, no regular file, or unreadable");
      return 0;
  }
  const std::uint8_t* image = gFileImage.data();
  const std::size_t rows = DataFileRows(image, gFileImage.size(), columns, intraday);
  // The usual file (valid dates, strictly ascending) is decoded straight into the table.
  const bool filled = data->FillRows(int(rows), [&](double* dates, double* const* values) {
    DecodeDataRows(image, rows, columns, intraday, dates, values);
  });
  if (!filled || (rows > 0 && (!IsValidDate(data->DateAt(0)) || !IsValidDate(data->DateAt(int(rows) - 1))))) {
    // Records with invalid or repeated dates are dropped; the rest find their place.
    data->NvTimeSeriesMemTable::DeleteAllDates();
    MsDataRecords records;
    DecodeDataFile(image, gFileImage.size(), columns, intraday, records);
    std::vector<double> record(static_cast<std::size_t>(columns));
    // When FillRows is refused or an end date is invalid, CreateRecord fails on a repeated date
    // and that record is skipped. Values are column-major: column c of record k sits at c * rows +
    // k.
    for (std::size_t k = 0; k < rows; ++k) {
      const double date = records.dates[k];
      if (!IsValidDate(date) || !data->CreateRecord(date)) continue;
      for (int c = 0; c < columns; ++c) record[std::size_t(c)] = records.values[std::size_t(c) * rows + k];
      data->SetRecord(data->FindDate(date), record.data(), columns);
    }
  }
  // The fallback's CreateRecord and SetRecord calls raised the flag, so the freshly read data is
  // marked clean again here.
  Tracked()->SetChanged(false);
  return 1;
}

bool NvMetaStockTable::EncodeDataFile(std::string& image) {
  NvTimeSeriesMemTable* data = Data();
  if (!data) return false;
  // The period is detected first so that the intraday layout chosen below matches the data's
  // spacing.
  DetectFrame();
  const int rows = data->NumRows();
  const int columns = data->NumColumns();
  std::vector<double> dates(static_cast<std::size_t>(rows));
  std::vector<double> values(std::size_t(rows) * std::size_t(columns));
  data->GetAllDates(dates.data(), rows);
  // Each column is laid out one after another, in the same column-major order the decoder uses.
  for (int c = 0; c < columns; ++c) data->GetWholeColumn(c, values.data() + std::size_t(c) * std::size_t(rows), rows);
  return ::EncodeDataFile(dates, values, columns, GetPeriodLetter() == 'I', image);
}

void NvMetaStockTable::MarkWritten() {
  // The layout written is the one EncodeDataFile chose from the period letter.
  place_.dataIntraday = GetPeriodLetter() == 'I';
  place_.dataStamp = StampOf(File());
  if (IsLoaded()) Tracked()->SetChanged(false);
}

const NvTimeSeriesMemTable* NvMetaStockTable::OriginalData() const {
  const auto* data = static_cast<const NvTrackedMemTable*>(Data());
  return data ? data->Original() : nullptr;
}

int NvMetaStockTable::SetColumnsFromFieldCount(int fieldCount, bool intraday) {
  // Worked example: a daily count of 6 adds "Open", and 7 adds both "Open" and "OI". An intraday
  // count of 8 acts like a daily 7. Any other count leaves the four fixed columns.
  const int valueFields = fieldCount - (intraday ? 1 : 0);  // after the date (and time)
  std::vector<std::string> columns(std::begin(kFixedColumns), std::end(kFixedColumns));
  if (valueFields == 6 || valueFields == 7) columns.insert(columns.begin(), "Open");
  if (valueFields == 7) columns.emplace_back("OI");
  MutableColumns() = std::move(columns);
  return 1;
}

char NvMetaStockTable::SetPeriodLetter(char letter) {
  const char* frame = "Unknown";
  char stored = 0;
  for (const auto& period : kPeriods)
    if (period.letter == letter) frame = period.frame, stored = letter;
  SetFrame(frame);
  const char text[2] = {stored, '\0'};
  // The base setter is used so the stored letter is not routed back through SetComment.
  NvVCommentTable::SetComment("CTFrequency", text);
  return stored;
}

char NvMetaStockTable::GetPeriodLetter() const {
  const char* text = GetComment("CTFrequency");
  return text ? text[0] : 0;
}

char NvMetaStockTable::DetectFrame() {
  NvTimeSeriesMemTable* data = Data();
  if (!data || data->NumRows() == 0) {
    SetPeriodLetter(0);
    return 0;
  }
  const int rows = data->NumRows();
  const double s = SmallestSpacing(*data, 0, rows);
  // Thresholds are in days: a spacing of 1 gives D, 7 gives W, 30 gives M, 91 gives Q and 365
  // gives Y.
  const char letter = s < 1 ? 'I' : s < 3 ? 'D' : s < 22 ? 'W' : s < 45 ? 'M' : s < 180 ? 'Q' : 'Y';
  SetPeriodLetter(letter);
  if (letter == 'I') {
    // The last session: the dates on the last date's calendar day.
    const double day = std::floor(data->DateAt(rows - 1));
    int first = rows;
    while (first > 0 && data->DateAt(first - 1) >= day) --first;
    if (first < rows) {
      NvVCommentTable::SetCommentReal("StartTime", TimeOfDay(data->DateAt(first)));
      NvVCommentTable::SetCommentReal("StopTime", TimeOfDay(data->DateAt(rows - 1)));
      const double span = SmallestSpacing(*data, first, rows);
      const double hours = 24 * span;
      // Only the minutes within the hour count, nudged by a small rounding margin: 5-minute bars
      // (0.0833 h) give 5, and hourly bars give 0.
      int minutes = int((hours - std::floor(hours) + 0.5 / 86400) * 60);
      // A fraction just under a whole hour rounds up to 60, which is wrapped to 0.
      if (minutes == 60) minutes = 0;
      NvVCommentTable::SetCommentChar("IDA TIme", static_cast<unsigned char>(minutes));
    }
  }
  return GetPeriodLetter();
}
