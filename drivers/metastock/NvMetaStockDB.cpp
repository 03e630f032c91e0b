#include "NvMetaStockDB.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "MsDataFile.h"
#include "MsDate.h"
#include "MsFiles.h"
#include "MsIndexFormat.h"

namespace {

constexpr const char* kDefaultTitle = "Tessel MetaStock data";
// MASTER names a data file by one byte.
constexpr unsigned kMaxMasterFileNumber = 255;
constexpr unsigned kMaxFileNumber = 65535;  // what a header's highest-number field can name

bool ReadAt(std::FILE* file, long offset, void* into, std::size_t size) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fread(into, 1, size, file) == size;
}

bool WriteAt(std::FILE* file, long offset, const void* bytes, std::size_t size) {
  return std::fseek(file, offset, SEEK_SET) == 0 && std::fwrite(bytes, 1, size, file) == size && std::fflush(file) == 0;
}

// The whole content of an open file.
bool ReadWhole(std::FILE* file, std::string& image) {
  image.clear();
  if (std::fseek(file, 0, SEEK_END) != 0) return false;
  const long size = std::ftell(file);
  if (size < 0) return false;
  image.resize(std::size_t(size));
  return ReadAt(file, 0, image.data(), image.size());
}

// The records a file holds: the header's count, or fewer when the file ends before them.
int HeldRecords(std::FILE* file, std::size_t recordSize, int headerCount) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  const long whole = size < 0 ? 0 : size / long(recordSize) - 1;  // after the header
  return int(std::clamp<long>(whole, 0, headerCount));
}

// The decimal value of a comment; 0 when it is empty or not a number.
int DecimalValue(const char* text) {
  if (!text) return 0;
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end == text ? 0 : int(value);
}

std::string FileName(const char* extension, unsigned fileNumber) {
  return "f" + std::to_string(fileNumber) + extension;
}

// The number n of a data or column file name "f<n>.dat" or "f<n>.dop" (any case), else 0.
unsigned DataFileNumber(const std::string& name) {
  if (name.size() < 6 || (name[0] != 'f' && name[0] != 'F')) return 0;
  const std::string extension = name.substr(name.size() - 4);
  if (strcasecmp(extension.c_str(), ".dat") != 0 && strcasecmp(extension.c_str(), ".dop") != 0) return 0;
  const std::string digits = name.substr(1, name.size() - 5);
  if (digits.empty() || digits.size() > 9 || !std::all_of(digits.begin(), digits.end(), ::isdigit)) return 0;
  return unsigned(std::stoul(digits));
}

std::string MasterRecordBytes(const NvMetaStockTable& table) {
  MsMasterRecord record;
  record.fileNumber = std::uint8_t(table.Place().fileNumber);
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
  return std::string(bytes.begin(), bytes.end());
}

std::string EmasterRecordBytes(const NvMetaStockTable& table) {
  MsEmasterRecord record;
  record.fileNumber = table.Place().fileNumber;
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
  return std::string(bytes.begin(), bytes.end());
}

}  // namespace

// One index file: where its handle is kept, its name and its record size.
struct NvMetaStockDB::Index {
  FilePtr& file;
  const char* name;
  std::size_t recordSize;
  bool extended;  // EMASTER

  // The records a whole-file image holds: its header's count, or fewer when the image ends first.
  int Held(const std::string& image) const {
    if (image.size() < recordSize) return 0;
    const int count = DecodeHeaderCount(reinterpret_cast<const std::uint8_t*>(image.data()));
    return std::min(count, int(image.size() / recordSize) - 1);
  }

  // Sets the header of a whole-file image to count records and name the highest file number
  // they use; a fresh header (EMASTER: with the title) when the image has none.
  void SetHeader(std::string& image, int count, const std::string& title) const {
    if (image.size() < recordSize) {
      image.resize(recordSize, '\0');
      if (extended) {
        const auto header = EncodeEmasterHeader(0, title);
        std::copy(header.begin(), header.end(), image.begin());
      }
    }
    auto* bytes = reinterpret_cast<std::uint8_t*>(image.data());
    unsigned highest = 0;
    for (int i = 0; i < count && (std::size_t(i) + 2) * recordSize <= image.size(); ++i)
      highest = std::max(highest, RecordFileNumber(bytes + (std::size_t(i) + 1) * recordSize, extended));
    SetHeaderCounts(bytes, std::uint16_t(count), std::uint16_t(std::min(highest, kMaxFileNumber)));
  }
};

NvMetaStockDB::NvMetaStockDB() : title_(kDefaultTitle) {}

void NvMetaStockDB::SetFolder(const std::string& folder) { folder_ = AppendSlash(folder); }

NvMetaStockDB::Index NvMetaStockDB::MasterIndex() { return {master_, "master", kMasterRecordSize, false}; }
NvMetaStockDB::Index NvMetaStockDB::EmasterIndex() { return {emaster_, "emaster", kEmasterRecordSize, true}; }

std::string NvMetaStockDB::IndexPath(const char* name) const { return FindFileIgnoringCase(folder_, name); }

std::FILE* NvMetaStockDB::IndexFile(FilePtr& file, const char* name, bool create) {
  if (file) return file.get();
  const std::string existing = IndexPath(name);
  if (!existing.empty()) {
    if (!readOnly_) file.reset(std::fopen(existing.c_str(), "r+b"));
    if (!file && (readOnly_ || errno == EACCES || errno == EROFS || errno == EPERM)) {
      file.reset(std::fopen(existing.c_str(), "rb"));
      if (file) readOnly_ = true;  // an index we may read but not write
    }
  } else if (create && !readOnly_) {
    file.reset(std::fopen((folder_ + name).c_str(), "w+b"));
  }
  return file.get();
}

void NvMetaStockDB::DetectReadOnly() {
  const bool exists = access(folder_.c_str(), F_OK) == 0;  // a missing folder is yet to be created
  readOnly_ = readOnly_ || (exists && access(folder_.c_str(), W_OK) != 0) || !IndexPath("xmaster").empty();
}

std::string NvMetaStockDB::DataFilePath(unsigned fileNumber) const {
  return ResolveFile(folder_, FileName(".dat", fileNumber));
}

int NvMetaStockDB::Load() {
  if (NumTables() > 0) return 1;
  if (ReadEmaster()) {
    ReadMaster();  // only finds the MASTER records of the tables read, and their MASTER-only fields
    return 1;
  }
  return ReadMaster();
}

void NvMetaStockDB::ReadCommonFields(NvMetaStockTable& table, char period, int fieldCount, unsigned fileNumber) {
  table.SetFile(DataFilePath(fileNumber));
  const char stored = table.SetPeriodLetter(period);
  table.SetColumnsFromFieldCount(fieldCount, stored == 'I');
  table.Place().fileNumber = fileNumber;
  table.Place().dataIntraday = stored == 'I';
}

int NvMetaStockDB::ReadEmaster() {
  DetectReadOnly();
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  MsEmasterBytes bytes;
  if (!file || !ReadAt(file, 0, bytes.data(), bytes.size())) return 0;
  title_ = DecodeEmasterTitle(bytes);
  const int held = HeldRecords(file, bytes.size(), DecodeHeaderCount(bytes.data()));
  if (std::fseek(file, long(bytes.size()), SEEK_SET) != 0) return 0;
  std::set<std::string> names;  // one lookup per record, the name index rebuilt once at the end
  for (int i = 0; i < NumTables(); ++i) names.insert(TableAt(i).Name());
  struct Rebuild {
    NvMetaStockDB& db;
    ~Rebuild() { db.RebuildIndex(); }
  } rebuild{*this};
  for (int i = 0; i < held; ++i) {
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
    const MsEmasterRecord record = DecodeEmasterRecord(bytes);
    if (!names.insert(record.name).second || !AddTable(record.name, false)) continue;  // a repeated name stays unshown
    NvMetaStockTable& table = TableAt(NumTables() - 1);
    ReadCommonFields(table, record.period, record.fieldCount, record.fileNumber);
    table.Place().emasterSlot = i;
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
  DetectReadOnly();
  std::FILE* file = IndexFile(master_, "master", false);
  MsMasterBytes bytes;
  if (!file || !ReadAt(file, 0, bytes.data(), bytes.size())) return 0;
  const int held = HeldRecords(file, bytes.size(), DecodeHeaderCount(bytes.data()));
  if (std::fseek(file, long(bytes.size()), SEEK_SET) != 0) return 0;
  // Tables read from EMASTER take no new ones from MASTER; they only find their own records.
  // (An EMASTER without records hides nothing: MASTER's securities are shown then.)
  const bool addTables = NumTables() == 0;
  std::unordered_map<std::string, int> positions;
  for (int i = 0; i < NumTables(); ++i) positions.emplace(TableAt(i).Name(), i);
  struct Rebuild {
    NvMetaStockDB& db;
    ~Rebuild() { db.RebuildIndex(); }
  } rebuild{*this};
  for (int i = 0; i < held; ++i) {
    if (std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) return 0;
    const MsMasterRecord record = DecodeMasterRecord(bytes);
    if (record.isDirectory) continue;
    const auto known = positions.find(record.name);
    int position = known == positions.end() ? -1 : known->second;
    if (position >= 0) {
      // The table's own record names its file; another record of the name stays unshown.
      MsIndexPlace& place = TableAt(position).Place();
      if (place.masterSlot >= 0 || place.fileNumber != record.fileNumber) continue;
    } else {
      if (!addTables || !AddTable(record.name, false)) continue;
      position = NumTables() - 1;
      positions.emplace(record.name, position);
      NvMetaStockTable& table = TableAt(position);
      ReadCommonFields(table, record.period, record.fieldCount, record.fileNumber);
      table.NvVCommentTable::SetComment("Symbol", record.symbol.c_str());
      table.SetDateRange(MetaStockToDate(record.firstDate, 0), MetaStockToDate(record.lastDate, 0));
      table.SetCommentChar("IDA TIme", std::uint8_t(record.idaTime));
    }
    NvMetaStockTable& table = TableAt(position);
    table.Place().masterSlot = i;
    table.SetCommentInt("CTFileType", record.ctFileType);
    table.SetCommentChar("CT 2.8 Flag", record.ct28Flag);
    table.SetCommentChar("AutorunFlag", record.autorunFlag);
  }
  return 1;
}

int NvMetaStockDB::WriteMasterHeader() {
  if (readOnly_) return 0;
  std::FILE* file = IndexFile(master_, "master", true);
  std::string image;
  if (!file || !ReadWhole(file, image)) return 0;
  const Index index = MasterIndex();
  index.SetHeader(image, index.Held(image), title_);
  return WriteAt(file, 0, image.data(), kMasterRecordSize) ? 1 : 0;
}

int NvMetaStockDB::WriteEmasterHeader() {
  if (readOnly_) return 0;
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  std::string image;
  if (!file || !ReadWhole(file, image)) return 0;
  const Index index = EmasterIndex();
  index.SetHeader(image, index.Held(image), title_);
  return WriteAt(file, 0, image.data(), kEmasterRecordSize) ? 1 : 0;
}

int NvMetaStockDB::CreateEmaster() { return IndexFile(emaster_, "emaster", true) ? WriteEmasterHeader() : 0; }

int NvMetaStockDB::WriteMasterRecord(int position) {
  if (readOnly_ || position < 0 || position >= NumTables()) return 0;
  const NvMetaStockTable& table = TableAt(position);
  std::FILE* file = IndexFile(master_, "master", false);
  if (!file || table.Place().masterSlot < 0) return 0;
  const std::string bytes = MasterRecordBytes(table);
  return WriteAt(file, long(table.Place().masterSlot + 1) * long(kMasterRecordSize), bytes.data(), bytes.size()) ? 1
                                                                                                                 : 0;
}

int NvMetaStockDB::WriteEmasterRecord(int position) {
  if (readOnly_ || position < 0 || position >= NumTables()) return 0;
  const NvMetaStockTable& table = TableAt(position);
  std::FILE* file = IndexFile(emaster_, "emaster", false);
  if (!file || table.Place().emasterSlot < 0) return 0;
  const std::string bytes = EmasterRecordBytes(table);
  return WriteAt(file, long(table.Place().emasterSlot + 1) * long(kEmasterRecordSize), bytes.data(), bytes.size()) ? 1
                                                                                                                   : 0;
}

int NvMetaStockDB::WriteColumnFile(int position) {
  if (readOnly_ || position < 0 || position >= NumTables()) return 0;
  const NvMetaStockTable& table = TableAt(position);
  const std::string path = FindFileIgnoringCase(folder_, FileName(".dop", table.Place().fileNumber));
  if (path.empty()) return 0;
  return WriteFileAtomically(path, EncodeColumnFile(table.ColumnNames(), table.GetPeriodLetter() == 'I')) ? 1 : 0;
}

int NvMetaStockDB::SaveTable(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  NvMetaStockTable& table = TableAt(position);
  if (table.DataChanged() || table.CommentsChanged()) {
    if (readOnly_) return 0;
    // A period edit may change the data file's layout: the index record written below must
    // describe the file, so the data is written in the new layout too.
    const bool intraday = table.GetPeriodLetter() == 'I';
    if (!table.DataChanged() && intraday != table.Place().dataIntraday) {
      if (!table.Load()) return 0;
      table.MarkDataChanged();
    }
    if (table.DataChanged() && !table.WriteDataFile()) return 0;
    const bool hasEmaster = table.Place().emasterSlot >= 0;
    if (hasEmaster && !WriteEmasterRecord(position)) return 0;
    if (table.Place().masterSlot >= 0 && !WriteMasterRecord(position) && !hasEmaster) return 0;
    WriteColumnFile(position);
    table.SetCommentsChanged(false);
  }
  table.NvVSeriesTable::Unload();  // clean now: nothing is left to write
  return 2;
}

int NvMetaStockDB::Save() {
  bool saved = true;
  for (int i = 0; i < NumTables(); ++i) saved = SaveTable(i) && saved;
  return saved ? 1 : 0;
}

int NvMetaStockDB::AppendRecord(const Index& index, const std::string& record) {
  std::FILE* file = IndexFile(index.file, index.name, false);
  std::string image;
  if (file && !ReadWhole(file, image)) return -1;
  const int slot = index.Held(image);  // a record past the count is stale: it is overwritten
  const std::size_t at = (std::size_t(slot) + 1) * index.recordSize;
  if (image.size() < at + index.recordSize) image.resize(at + index.recordSize, '\0');
  image.replace(at, index.recordSize, record);
  index.SetHeader(image, slot + 1, title_);
  const std::string path = file ? IndexPath(index.name) : folder_ + index.name;
  index.file.reset();  // the rename below replaces the file; reopened on next use
  return WriteFileAtomically(path, image) ? slot : -1;
}

bool NvMetaStockDB::RemoveRecord(const Index& index, int slot) {
  std::FILE* file = IndexFile(index.file, index.name, false);
  std::string image;
  if (!file || !ReadWhole(file, image)) return false;
  const int held = index.Held(image);
  if (slot >= held) return false;
  image.erase((std::size_t(slot) + 1) * index.recordSize, index.recordSize);
  index.SetHeader(image, held - 1, title_);
  index.file.reset();  // the rename below replaces the file; reopened on next use
  return WriteFileAtomically(IndexPath(index.name), image);
}

bool NvMetaStockDB::UsesEmaster() {
  if (IndexPath("emaster").empty()) return false;
  for (int i = 0; i < NumTables(); ++i)
    if (TableAt(i).Place().emasterSlot < 0) return false;
  return true;
}

unsigned NvMetaStockDB::FreeFileNumber(unsigned limit) {
  std::set<unsigned> used;
  for (int i = 0; i < NumTables(); ++i) used.insert(TableAt(i).Place().fileNumber);
  for (Index index : {MasterIndex(), EmasterIndex()}) {
    std::string image;
    std::FILE* file = IndexFile(index.file, index.name, false);
    if (!file || !ReadWhole(file, image)) continue;
    for (int i = 0; i < index.Held(image); ++i)
      used.insert(RecordFileNumber(
          reinterpret_cast<const std::uint8_t*>(image.data()) + (std::size_t(i) + 1) * index.recordSize,
          index.extended));
  }
  // A data or column file that no record names is someone else's: its number is taken too.
  std::error_code ec;
  for (std::filesystem::directory_iterator it(folder_, ec), end; !ec && it != end; it.increment(ec))
    used.insert(DataFileNumber(it->path().filename().string()));
  for (unsigned n = 1; n <= limit; ++n)
    if (!used.count(n)) return n;
  return 0;
}

int NvMetaStockDB::CreateTable(const std::string& name) {
  if (readOnly_ || name.empty() || name.size() > kLongNameLength || IndexOf(name) >= 0) return 0;
  const bool useEmaster = UsesEmaster();  // asked before the new table joins the list
  const unsigned fileNumber = FreeFileNumber(useEmaster ? kMaxFileNumber : kMaxMasterFileNumber);
  if (fileNumber == 0 || !AddTable(name, true)) return 0;
  const int position = NumTables() - 1;
  NvMetaStockTable& table = TableAt(position);
  table.Place().fileNumber = fileNumber;
  const bool loaded = table.Load();  // empty, with the default columns
  const std::string dataFile = folder_ + FileName(".dat", fileNumber);
  table.SetFile(dataFile);
  bool indexed = loaded && table.WriteDataFile();
  // EMASTER gets the record when it is the folder's index; MASTER when it can name the number.
  if (indexed && useEmaster) {
    table.Place().emasterSlot = AppendRecord(EmasterIndex(), EmasterRecordBytes(table));
    indexed = table.Place().emasterSlot >= 0;
  }
  if (indexed && fileNumber <= kMaxMasterFileNumber) {
    table.Place().masterSlot = AppendRecord(MasterIndex(), MasterRecordBytes(table));
    indexed = table.Place().masterSlot >= 0 || table.Place().emasterSlot >= 0;
  }
  if (!indexed) {
    if (table.Place().emasterSlot >= 0) RemoveRecord(EmasterIndex(), table.Place().emasterSlot);
    std::error_code ec;
    if (loaded) std::filesystem::remove(dataFile, ec);
    RemoveTable(position, true);
    return 0;
  }
  table.NvVSeriesTable::Unload();
  return 1;
}

int NvMetaStockDB::DeleteTable(const std::string& name) {
  const int position = IndexOf(name);
  if (readOnly_ || position < 0) return 0;
  const MsIndexPlace place = TableAt(position).Place();
  // The index first: should that fail, the table and its files are still whole.
  if (place.emasterSlot >= 0 && !RemoveRecord(EmasterIndex(), place.emasterSlot)) return 0;
  if (place.masterSlot >= 0 && !RemoveRecord(MasterIndex(), place.masterSlot)) return 0;
  bool shared = false;  // a damaged index may name one file twice: then the file stays
  for (int i = 0; i < NumTables(); ++i) {
    if (i == position) continue;
    MsIndexPlace& other = TableAt(i).Place();
    if (place.emasterSlot >= 0 && other.emasterSlot > place.emasterSlot) --other.emasterSlot;
    if (place.masterSlot >= 0 && other.masterSlot > place.masterSlot) --other.masterSlot;
    shared = shared || other.fileNumber == place.fileNumber;
  }
  if (!shared) {
    std::error_code ec;
    for (const char* extension : {".dat", ".dop"}) {
      const std::string path = FindFileIgnoringCase(folder_, FileName(extension, place.fileNumber));
      if (!path.empty()) std::filesystem::remove(path, ec);
    }
  }
  RemoveTable(position, true);
  return 1;
}

int NvMetaStockDB::OpenTable(const std::string& name) {
  const int position = IndexOf(name);
  return position >= 0 ? TableAt(position).Load() : 0;
}
