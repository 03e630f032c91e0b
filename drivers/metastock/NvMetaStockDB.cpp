#include "NvMetaStockDB.h"

#include <cstring>
#include <filesystem>

#include "MsDataFile.h"
#include "MsDate.h"
#include "MsFiles.h"
#include "MsIndexFormat.h"

namespace {

constexpr const char* kDefaultTitle = "Tessel MetaStock data";

bool ReadAt(std::FILE* file, long offset, void* into, std::size_t size) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(into, 1, size, file) == size;
}

bool WriteAt(std::FILE* file, long offset, const void* bytes, std::size_t size) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, size, file) == size &&
         std::fflush(file) == 0;
}

// The decimal value of a comment; 0 when it is empty or not a number.
int DecimalValue(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end == text ? 0 : int(value);
}

std::string FileName(const char* extension, int fileNumber) {
  return "f" + std::to_string(fileNumber) + extension;
}

}  // namespace

NvMetaStockDB::NvMetaStockDB() : title_(kDefaultTitle) {}

void NvMetaStockDB::SetFolder(const std::string& folder) { folder_ = AppendSlash(folder); }

std::FILE* NvMetaStockDB::IndexFile(FilePtr& file, const char* name, bool create) {
  if (file) return file.get();
  const std::string existing = FindFileIgnoringCase(folder_, name);
  if (!existing.empty())
    file.reset(std::fopen(existing.c_str(), "r+b"));
  else if (create)
    file.reset(std::fopen((folder_ + name).c_str(), "w+b"));
  return file.get();
}

std::string NvMetaStockDB::DataFilePath(unsigned fileNumber) const {
  return ResolveFile(folder_, "f" + std::to_string(fileNumber) + ".dat");
}

int NvMetaStockDB::Load() {
  if (NumTables() > 0) return 1;
  return ReadEmaster() || ReadMaster() ? 1 : 0;
}

void NvMetaStockDB::ReadCommonFields(NvMetaStockTable& table, char period, int fieldCount, unsigned fileNumber) {
  table.SetFile(DataFilePath(fileNumber));
  const char stored = table.SetPeriodLetter(period);
  table.SetColumnsFromFieldCount(fieldCount, stored == 'I');
}

int NvMetaStockDB::ReadEmaster() {
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  MsEmasterBytes bytes;
  if (!file || !ReadAt(file, 0, bytes.data(), bytes.size())) return 0;
  title_ = DecodeEmasterTitle(bytes);
  const int count = DecodeHeaderCount(bytes.data());
  for (int i = 0; i < count; ++i) {
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
    const MsEmasterRecord record = DecodeEmasterRecord(bytes);
    if (IndexOf(record.name) >= 0 || !AddTable(record.name, true)) continue;
    NvMetaStockTable& table = TableAt(NumTables() - 1);
    ReadCommonFields(table, record.period, record.fieldCount, record.fileNumber);
    table.NvVCommentTable::SetComment("Symbol", record.symbol.c_str());
    table.SetDateRange(MetaStockToDate(record.firstDate, record.firstTime),
                       MetaStockToDate(record.lastDate, record.lastTime));
    table.SetCommentChar("AutorunFlag", record.autorunFlag);
    table.SetCommentChar("IDA TIme", record.idaTime);
    table.SetCommentReal("StartTime", record.startTime);
    table.SetCommentReal("StopTime", record.stopTime);
    table.SetCommentReal("Space1", record.space1);
    table.SetCommentReal("Space2", record.space2);
  }
  return 1;
}

int NvMetaStockDB::ReadMaster() {
  std::FILE* file = IndexFile(master_, "master", false);
  MsMasterBytes bytes;
  if (!file || !ReadAt(file, 0, bytes.data(), bytes.size())) return 0;
  const int count = DecodeHeaderCount(bytes.data());
  for (int i = 0; i < count; ++i) {
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
    const MsMasterRecord record = DecodeMasterRecord(bytes);
    if (record.isDirectory) continue;
    const bool known = IndexOf(record.name) >= 0;
    if (!known && !AddTable(record.name, true)) continue;
    NvMetaStockTable& table = TableAt(IndexOf(record.name));
    table.SetCommentInt("CTFileType", record.ctFileType);
    table.SetCommentChar("CT 2.8 Flag", record.ct28Flag);
    table.SetCommentChar("AutorunFlag", record.autorunFlag);
    if (known) continue;
    ReadCommonFields(table, record.period, record.fieldCount, record.fileNumber);
    table.NvVCommentTable::SetComment("Symbol", record.symbol.c_str());
    table.SetDateRange(MetaStockToDate(record.firstDate, 0), MetaStockToDate(record.lastDate, 0));
    table.SetCommentChar("IDA TIme", std::uint8_t(record.idaTime));
  }
  return 1;
}

int NvMetaStockDB::WriteMasterHeader() {
  std::FILE* file = IndexFile(master_, "master", true);
  const auto header = EncodeMasterHeader(std::uint16_t(NumTables()));
  return file && WriteAt(file, 0, header.data(), header.size()) ? 1 : 0;
}

int NvMetaStockDB::WriteEmasterHeader() {
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  const auto header = EncodeEmasterHeader(std::uint16_t(NumTables()), title_);
  return file && WriteAt(file, 0, header.data(), header.size()) ? 1 : 0;
}

int NvMetaStockDB::CreateEmaster() { return IndexFile(emaster_, "emaster", true) ? WriteEmasterHeader() : 0; }

int NvMetaStockDB::WriteMasterRecord(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  std::FILE* file = IndexFile(master_, "master", false);
  if (!file) return 0;
  const NvMetaStockTable& table = TableAt(position);
  MsMasterRecord record;
  record.fileNumber = std::uint8_t((position + 1) % 256);
  record.name = table.Name();
  record.symbol = table.GetSymbol() ? table.GetSymbol() : "";
  record.period = table.GetPeriodLetter();
  record.fieldCount = std::uint8_t(table.FieldCount());
  float time;
  DateToMetaStock(table.FirstDate(), &record.firstDate, &time);
  DateToMetaStock(table.LastDate(), &record.lastDate, &time);
  record.ctFileType = std::int16_t(DecimalValue(table.GetComment("CTFileType")));
  record.ct28Flag = std::uint8_t(table.GetCommentChar("CT 2.8 Flag"));
  record.idaTime = std::int8_t(table.GetCommentChar("IDA TIme"));
  record.autorunFlag = std::uint8_t(table.GetCommentChar("AutorunFlag"));
  const auto bytes = EncodeMasterRecord(record);
  return WriteAt(file, long(position + 1) * long(kMasterRecordSize), bytes.data(), bytes.size()) ? 1 : 0;
}

int NvMetaStockDB::WriteEmasterRecord(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  if (!file) return 0;
  const NvMetaStockTable& table = TableAt(position);
  MsEmasterRecord record;
  record.fileNumber = std::uint32_t(position + 1);
  record.name = table.Name();
  record.symbol = table.GetSymbol() ? table.GetSymbol() : "";
  record.period = table.GetPeriodLetter();
  record.fieldCount = std::uint8_t(table.FieldCount());
  DateToMetaStock(table.FirstDate(), &record.firstDate, &record.firstTime);
  DateToMetaStock(table.LastDate(), &record.lastDate, &record.lastTime);
  record.autorunFlag = std::uint8_t(table.GetCommentChar("AutorunFlag"));
  record.idaTime = std::uint8_t(table.GetCommentChar("IDA TIme"));
  record.startTime = float(table.GetCommentReal("StartTime"));
  record.stopTime = float(table.GetCommentReal("StopTime"));
  record.space1 = float(table.GetCommentReal("Space1"));
  record.space2 = float(table.GetCommentReal("Space2"));
  const auto bytes = EncodeEmasterRecord(record);
  return WriteAt(file, long(position + 1) * long(kEmasterRecordSize), bytes.data(), bytes.size()) ? 1 : 0;
}

int NvMetaStockDB::WriteColumnFile(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  const std::string path = FindFileIgnoringCase(folder_, FileName(".dop", position + 1));
  if (path.empty()) return 0;
  const NvMetaStockTable& table = TableAt(position);
  return WriteFileAtomically(path, EncodeColumnFile(table.ColumnNames(), table.GetPeriodLetter() == 'I')) ? 1 : 0;
}

int NvMetaStockDB::SaveTable(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  NvMetaStockTable& table = TableAt(position);
  const bool dataChanged = table.DataChanged();
  if (dataChanged || table.CommentsChanged()) {
    if (dataChanged && !table.WriteDataFile()) return 0;
    // A folder without EMASTER still gets its MASTER record: the data file's layout (its field
    // count) may have changed, and a stale record would misread it.
    const bool hasEmaster = IndexFile(emaster_, "emaster", false) != nullptr;
    if (hasEmaster && !WriteEmasterRecord(position)) return 0;
    WriteMasterRecord(position);
    WriteColumnFile(position);
    table.SetCommentsChanged(false);
  }
  table.Unload();
  return 2;
}

int NvMetaStockDB::Save() {
  bool saved = true;
  for (int i = 0; i < NumTables(); ++i) saved = SaveTable(i) && saved;
  WriteMasterHeader();
  const int header = WriteEmasterHeader();
  return saved ? header : 0;
}

int NvMetaStockDB::CreateTable(const std::string& name) {
  if (name.empty() || name.size() > kLongNameLength || IndexOf(name) >= 0) return 0;
  const int fileNumber = NumTables() + 1;
  // A data file of that number that no table owns is someone else's: never overwrite it.
  if (!FindFileIgnoringCase(folder_, FileName(".dat", fileNumber)).empty()) return 0;
  if (!AddTable(name, true)) return 0;
  const int position = NumTables() - 1;
  NvMetaStockTable& table = TableAt(position);
  const bool loaded = table.Load();  // empty, with the default columns
  table.SetFile(folder_ + FileName(".dat", fileNumber));
  if (!loaded || !table.WriteDataFile()) {
    RemoveTable(position, true);
    return 0;
  }
  WriteEmasterRecord(position);
  WriteMasterRecord(position);
  WriteColumnFile(position);
  table.Unload();
  WriteMasterHeader();
  return WriteEmasterHeader();
}

int NvMetaStockDB::DeleteTable(const std::string& name) {
  const int position = IndexOf(name);
  if (position < 0) return 0;
  const int last = NumTables() - 1;
  // Write the last table's pending changes before its file moves; give up while nothing changed yet.
  if (position != last && TableAt(last).IsLoaded() && !TableAt(last).Unload()) return 0;
  NvMetaStockTable& table = TableAt(position);
  table.NvVSeriesTable::Unload();  // its data goes with its file
  const std::string dataFile = table.File() ? table.File() : "";
  std::error_code ec;
  if (!dataFile.empty() && std::filesystem::exists(dataFile, ec) && !std::filesystem::remove(dataFile, ec)) return 0;
  const std::string columnFile = FindFileIgnoringCase(folder_, FileName(".dop", position + 1));
  if (!columnFile.empty()) std::filesystem::remove(columnFile, ec);

  if (position != last) {
    const std::string lastColumns = FindFileIgnoringCase(folder_, FileName(".dop", last + 1));
    if (!lastColumns.empty()) std::filesystem::rename(lastColumns, folder_ + FileName(".dop", position + 1), ec);
    const std::string lastData = TableAt(last).File() ? TableAt(last).File() : "";
    const std::string target = folder_ + FileName(".dat", position + 1);
    std::filesystem::rename(lastData, target, ec);
    if (ec) return 0;
    table = std::move(TableAt(last));
    table.SetFile(target);
    if (table.Load()) table.MarkDataChanged();
    table.SetCommentsChanged(true);  // record `position` must describe the moved table
  }
  RemoveTable(last, true);
  if (position != last) SaveTable(position);
  WriteMasterHeader();
  WriteEmasterHeader();
  return 1;
}

int NvMetaStockDB::OpenTable(const std::string& name) {
  const int position = IndexOf(name);
  return position >= 0 ? TableAt(position).Load() : 0;
}
