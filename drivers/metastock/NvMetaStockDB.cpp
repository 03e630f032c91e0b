#include "drivers/metastock/NvMetaStockDB.h"

#include <strings.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <unordered_map>

#include "drivers/framework/filetable/NvTableMerge.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/framework/util/FileUtil.h"
#include "drivers/metastock/MsDataFile.h"
#include "drivers/metastock/MsDate.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsFolderCommit.h"
#include "drivers/metastock/MsIndexFormat.h"

namespace {

constexpr const char* kDefaultTitle = "Tessel MetaStock data";
// MASTER names a data file by one byte.
constexpr unsigned kMaxMasterFileNumber = 255;
constexpr unsigned kMaxFileNumber = 65535;  // what a header's highest-number field can name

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

// One index file: its name and its record size.
struct NvMetaStockDB::Index {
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

// Holds the folder's lock from the outermost call of this object that needs it to the end of
// that call; taking it first completes a commit that a killed writer left.
class NvMetaStockDB::Locked {
 public:
  explicit Locked(NvMetaStockDB& db) : db_(db) {
    if (db_.lockDepth_++ > 0) return;
    db_.lock_.emplace(db_.folder_);
    RecoverFolder(db_.folder_, false);
  }
  ~Locked() {
    if (--db_.lockDepth_ == 0) db_.lock_.reset();
  }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  NvMetaStockDB& db_;
};

NvMetaStockDB::NvMetaStockDB() : title_(kDefaultTitle) {}

void NvMetaStockDB::SetFolder(const std::string& folder) { folder_ = AppendSlash(folder); }

NvMetaStockDB::Index NvMetaStockDB::MasterIndex() { return {"master", kMasterRecordSize, false}; }
NvMetaStockDB::Index NvMetaStockDB::EmasterIndex() { return {"emaster", kEmasterRecordSize, true}; }

std::string NvMetaStockDB::IndexPath(const char* name) const { return FindFileIgnoringCase(folder_, name); }

bool NvMetaStockDB::ReadIndexImage(const Index& index, std::string& image) const {
  image.clear();
  const std::string path = IndexPath(index.name);
  return !path.empty() && ReadRegularFile(path, image);
}

bool NvMetaStockDB::StageIndex(MsFolderCommit& commit, const Index& index, const std::string& image) const {
  const std::string existing = IndexPath(index.name);
  return commit.Stage(existing.empty() ? folder_ + index.name : existing, image);
}

std::pair<MsFileStamp, MsFileStamp> NvMetaStockDB::IndexStamps() const {
  const std::string emaster = IndexPath("emaster"), master = IndexPath("master");
  return {emaster.empty() ? MsFileStamp{} : StampOf(emaster), master.empty() ? MsFileStamp{} : StampOf(master)};
}

int NvMetaStockDB::Refuse(const std::string& table, const char* change, const std::string& reason) const {
  WriteStoredLogLine("MetaStock", folder_ + table + " not " + change + ": " + reason);
  return 0;
}

namespace {

// True when the index file at path is a link to a file outside folder: writing it would change
// another folder's file, or replace the link.
bool LinksOutOf(const std::string& folder, const std::string& path) {
  std::error_code ec;
  if (path.empty() || !std::filesystem::is_symlink(path, ec)) return false;
  const auto target = std::filesystem::canonical(path, ec);
  return ec || target.parent_path() != std::filesystem::canonical(folder, ec);
}

// True when there is a file at path that cannot be opened for reading as a regular file.
bool Unreadable(const std::string& path) {
  if (path.empty()) return false;
  const int fd = OpenRegularFile(path.c_str());
  if (fd < 0) return true;
  close(fd);
  return false;
}

}  // namespace

void NvMetaStockDB::DetectReadOnly() {
  if (IsReadOnly()) return;
  const std::string emaster = IndexPath("emaster"), master = IndexPath("master");
  // A missing folder is yet to be created.
  if (access(folder_.c_str(), F_OK) == 0 && access(folder_.c_str(), W_OK) != 0)
    readOnlyReason_ = "it is not writable";
  else if (!IndexPath("xmaster").empty())
    readOnlyReason_ = "it holds an XMASTER index";
  else if (LinksOutOf(folder_, emaster) || LinksOutOf(folder_, master))
    readOnlyReason_ = "its index is a link to a file outside it";
  else if (Unreadable(emaster))
    readOnlyReason_ = "its EMASTER is there but cannot be read";
  else if (Unreadable(master))
    readOnlyReason_ = "its MASTER is there but cannot be read";
}

std::string NvMetaStockDB::DataFilePath(unsigned fileNumber) const {
  return ResolveFile(folder_, FileName(".dat", fileNumber));
}

int NvMetaStockDB::Load() {
  if (NumTables() > 0) return 1;
  Locked lock(*this);
  RecoverFolder(folder_, true);  // no writer is at work now: any temporary is a killed one's
  return LoadIndex();
}

int NvMetaStockDB::LoadIndex() {
  if (NumTables() > 0) return 1;
  indexStamps_ = IndexStamps();
  int read = ReadEmaster();
  if (read)
    ReadMaster();  // only finds the MASTER records of the tables read, and their MASTER-only fields
  else
    read = ReadMaster();
  for (int i = 0; i < NumTables(); ++i) TableAt(i).MarkCommentsIndexed();
  return read;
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
  const Index index = EmasterIndex();
  std::string image;
  MsEmasterBytes bytes;
  if (!ReadIndexImage(index, image) || image.size() < bytes.size()) return 0;
  std::copy_n(image.begin(), bytes.size(), bytes.begin());
  title_ = DecodeEmasterTitle(bytes);
  const int held = index.Held(image);
  std::set<std::string> names;  // one lookup per record, the name index rebuilt once at the end
  for (int i = 0; i < NumTables(); ++i) names.insert(TableAt(i).Name());
  struct Rebuild {
    NvMetaStockDB& db;
    ~Rebuild() { db.RebuildIndex(); }
  } rebuild{*this};
  for (int i = 0; i < held; ++i) {
    std::copy_n(image.begin() + long(std::size_t(i + 1) * bytes.size()), bytes.size(), bytes.begin());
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
  const Index index = MasterIndex();
  std::string image;
  MsMasterBytes bytes;
  if (!ReadIndexImage(index, image) || image.size() < bytes.size()) return 0;
  const int held = index.Held(image);
  // Tables read from EMASTER take no new ones from MASTER; they only find their own records, by
  // the file number (MASTER keeps only the first 16 bytes of a name). (An EMASTER without
  // records hides nothing: MASTER's securities are shown then.)
  const bool addTables = NumTables() == 0;
  std::unordered_multimap<unsigned, int> byFileNumber;
  for (int i = 0; i < NumTables(); ++i) byFileNumber.emplace(TableAt(i).Place().fileNumber, i);
  std::set<std::string> names;
  struct Rebuild {
    NvMetaStockDB& db;
    ~Rebuild() { db.RebuildIndex(); }
  } rebuild{*this};
  for (int i = 0; i < held; ++i) {
    std::copy_n(image.begin() + long(std::size_t(i + 1) * bytes.size()), bytes.size(), bytes.begin());
    const MsMasterRecord record = DecodeMasterRecord(bytes);
    if (record.isDirectory) continue;
    int position = -1;
    if (!addTables) {
      // Of the tables of that number still without a record (a damaged index may repeat a
      // number), the one of the record's name.
      const auto [first, last] = byFileNumber.equal_range(record.fileNumber);
      for (auto it = first; it != last; ++it) {
        const NvMetaStockTable& table = TableAt(it->second);
        if (table.Place().masterSlot >= 0) continue;
        if (position < 0) position = it->second;
        if (MasterName(table.Name()) == record.name) {
          position = it->second;
          break;
        }
      }
      if (position < 0) continue;
    } else {
      // A repeated name stays unshown.
      if (!names.insert(record.name).second || !AddTable(record.name, false)) continue;
      position = NumTables() - 1;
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

void NvMetaStockDB::SyncIndex() {
  if (IndexStamps() == indexStamps_) return;
  NvMetaStockDB disk;
  disk.SetFolder(folder_);
  disk.LoadIndex();
  std::vector<NvMetaStockTable> mine;
  std::unordered_map<std::string, std::size_t> byName;
  for (int i = 0; i < NumTables(); ++i) {
    byName.emplace(TableAt(i).Name(), mine.size());
    mine.push_back(std::move(TableAt(i)));
  }
  while (NumTables() > 0) RemoveTable(NumTables() - 1, false);
  RebuildIndex();
  std::vector<bool> kept(mine.size(), false);
  auto append = [this](NvMetaStockTable&& table) {
    const std::string name = table.Name();
    if (AddTable(name, false)) TableAt(NumTables() - 1) = std::move(table);
  };
  auto pending = [](const NvMetaStockTable& t) { return t.DataChanged() || t.CommentsChanged(); };
  for (int i = 0; i < disk.NumTables(); ++i) {
    NvMetaStockTable& theirs = disk.TableAt(i);
    const auto found = byName.find(theirs.Name());
    if (found == byName.end()) {
      append(std::move(theirs));
      continue;
    }
    kept[found->second] = true;
    NvMetaStockTable& table = mine[found->second];
    const bool sameFile = table.Place().fileNumber == theirs.Place().fileNumber;
    // A loaded table stays as its program read it: an edit is made on what the program saw, and
    // the save merges it with what another program wrote meanwhile. Comment edits alone go onto
    // what the index says now.
    if (!table.DataChanged() && !(table.IsLoaded() && sameFile)) {
      theirs.TakeCommentEdits(table);
      append(std::move(theirs));
      continue;
    }
    table.TakeIndexComments(theirs);  // a conflict is found again, and refused, by the save
    table.Place().masterSlot = sameFile ? theirs.Place().masterSlot : -1;  // no record of its own left
    table.Place().emasterSlot = sameFile ? theirs.Place().emasterSlot : -1;
    append(std::move(table));
  }
  for (std::size_t i = 0; i < mine.size(); ++i)
    if (!kept[i] && pending(mine[i])) {  // deleted by the other program: its save is refused
      mine[i].Place().masterSlot = mine[i].Place().emasterSlot = -1;
      append(std::move(mine[i]));
    }
  RebuildIndex();
  title_ = disk.title_;
  if (!IsReadOnly()) readOnlyReason_ = disk.readOnlyReason_;
  indexStamps_ = disk.indexStamps_;
}

bool NvMetaStockDB::MergeDiskChanges(NvMetaStockTable& table) {
  NvMetaStockDB disk;
  disk.SetFolder(folder_);
  disk.LoadIndex();
  const int position = disk.IndexOf(table.Name());
  const NvTimeSeriesMemTable* base = table.OriginalData();
  if (position < 0 || !base || !disk.TableAt(position).Load()) return false;
  NvMetaStockTable& theirs = disk.TableAt(position);
  NvTimeSeriesMemTable merged(*theirs.Data());
  if (!MergeTableChanges(*base, *table.Data(), merged)) return false;
  static_cast<NvTimeSeriesMemTable&>(*table.Data()) = std::move(merged);  // still marked changed
  table.Place().dataIntraday = theirs.Place().dataIntraday;
  table.Place().dataStamp = theirs.Place().dataStamp;
  table.Refresh();
  return true;
}

bool NvMetaStockDB::StageRecord(MsFolderCommit& commit, const Index& index, int slot, const std::string& record) const {
  std::string image;
  if (slot < 0 || !ReadIndexImage(index, image) || slot >= index.Held(image)) return false;
  image.replace((std::size_t(slot) + 1) * index.recordSize, index.recordSize, record);
  return StageIndex(commit, index, image);
}

bool NvMetaStockDB::StageHeader(MsFolderCommit& commit, const Index& index) const {
  std::string image;
  if (!ReadIndexImage(index, image) && !IndexPath(index.name).empty()) return false;
  index.SetHeader(image, index.Held(image), title_);
  return StageIndex(commit, index, image);
}

bool NvMetaStockDB::StageMasterRecord(MsFolderCommit& commit, int position) const {
  const NvMetaStockTable& table = TableAt(position);
  return StageRecord(commit, MasterIndex(), table.Place().masterSlot, MasterRecordBytes(table));
}

bool NvMetaStockDB::StageEmasterRecord(MsFolderCommit& commit, int position) const {
  const NvMetaStockTable& table = TableAt(position);
  return StageRecord(commit, EmasterIndex(), table.Place().emasterSlot, EmasterRecordBytes(table));
}

bool NvMetaStockDB::StageColumnFile(MsFolderCommit& commit, int position) const {
  const NvMetaStockTable& table = TableAt(position);
  const std::string path = FindFileIgnoringCase(folder_, FileName(".dop", table.Place().fileNumber));
  return !path.empty() && commit.Stage(path, EncodeColumnFile(table.ColumnNames(), table.GetPeriodLetter() == 'I'));
}

int NvMetaStockDB::CommitStaged(const std::function<bool(MsFolderCommit&)>& stage) {
  MsFolderCommit commit(folder_);
  if (IsReadOnly() || !stage(commit) || !commit.Commit()) return 0;
  indexStamps_ = IndexStamps();
  return 1;
}

int NvMetaStockDB::WriteMasterHeader() {
  Locked lock(*this);
  return CommitStaged([&](MsFolderCommit& commit) { return StageHeader(commit, MasterIndex()); });
}

int NvMetaStockDB::CreateEmaster() {
  Locked lock(*this);
  DetectReadOnly();
  return CommitStaged([&](MsFolderCommit& commit) { return StageHeader(commit, EmasterIndex()); });
}

namespace {

// True when another program wrote the loaded table's data file since it was read or written here.
bool WrittenElsewhere(const NvMetaStockTable& table) {
  return table.IsLoaded() && StampOf(table.File()) != table.Place().dataStamp;
}

}  // namespace

int NvMetaStockDB::SaveTable(int position) {
  if (position < 0 || position >= NumTables()) return 0;
  NvMetaStockTable& table = TableAt(position);
  const std::string name = table.Name();
  if (!table.DataChanged() && !table.CommentsChanged()) {  // clean: nothing is left to write
    if (!WrittenElsewhere(table)) {
      table.NvVSeriesTable::Unload();
      return 2;
    }
    Locked lock(*this);
    ReadTableAgain(name, false);  // its dates and columns too are the other program's now
    return 2;
  }
  const std::string unsaved = table.UnsavedChanges();
  Locked lock(*this);
  const std::string refusal = WriteTable(name);
  if (refusal.empty()) return 2;
  // Kept, the changes would be read back as if stored: the table becomes what the folder holds.
  ReadTableAgain(name, false);
  return Refuse(name, "saved", refusal + "; its unsaved " + unsaved + " are dropped");
}

std::string NvMetaStockDB::WriteTable(const std::string& name) {
  SyncIndex();  // positions may move: the table is found again
  if (IsReadOnly()) return "the folder is read-only: " + readOnlyReason_;
  int position = IndexOf(name);
  if (position >= 0 && !TableAt(position).DataChanged() && WrittenElsewhere(TableAt(position))) {
    // Comment edits alone are written beside the other program's data, its dates and layout.
    ReadTableAgain(name, true);
    position = IndexOf(name);
  }
  if (position < 0) return "another program removed it";
  NvMetaStockTable* table = &TableAt(position);
  const MsIndexPlace& place = table->Place();
  if (place.masterSlot < 0 && place.emasterSlot < 0) return "another program removed its index records";
  if (table->CommentsChanged() && !TakeIndexComments(*table))
    return "another program changed the same comment since it was read";
  if (WrittenElsewhere(*table) && !MergeDiskChanges(*table))
    return "another program changed the same data since it was read";
  // A period edit may change the data file's layout: the index record written below must
  // describe the file, so the data is written in the new layout too.
  const bool intraday = table->GetPeriodLetter() == 'I';
  if (!table->DataChanged() && intraday != place.dataIntraday) {
    if (!table->Load()) return "its data file cannot be read to write it in the layout of the new period";
    table->MarkDataChanged();
  }
  MsFolderCommit commit(folder_);
  std::string data;
  if (table->DataChanged() && !(table->EncodeDataFile(data) && commit.Stage(table->File(), data)))
    return "its data file cannot be written";
  // Each index that holds a record of the table gets it anew: MASTER and EMASTER stay in step.
  if ((place.emasterSlot >= 0 && !StageEmasterRecord(commit, position)) ||
      (place.masterSlot >= 0 && !StageMasterRecord(commit, position)))
    return "its index records cannot be written";
  StageColumnFile(commit, position);
  if (!commit.Commit()) return "the folder's files cannot be replaced";
  indexStamps_ = IndexStamps();
  table->MarkWritten();
  table->MarkCommentsIndexed();
  table->NvVSeriesTable::Unload();
  return {};
}

void NvMetaStockDB::ReadTableAgain(const std::string& name, bool keepCommentEdits) {
  const int position = IndexOf(name);
  if (position < 0) return;
  NvMetaStockDB disk;
  disk.SetFolder(folder_);
  const int found = disk.LoadIndex() ? disk.IndexOf(name) : -1;
  if (found < 0) {
    RemoveTable(position, true);  // gone from the folder, or no index can be read
    return;
  }
  NvMetaStockTable& theirs = disk.TableAt(found);
  if (keepCommentEdits) theirs.TakeCommentEdits(TableAt(position));
  TableAt(position) = std::move(theirs);
}

bool NvMetaStockDB::TakeIndexComments(NvMetaStockTable& table) const {
  NvMetaStockDB disk;
  disk.SetFolder(folder_);
  disk.LoadIndex();
  const int position = disk.IndexOf(table.Name());
  return position < 0 || table.TakeIndexComments(disk.TableAt(position));
}

int NvMetaStockDB::Save() {
  Locked lock(*this);
  // By name: reading the index again, or dropping a refused table, may move the others.
  std::vector<std::string> names;
  for (int i = 0; i < NumTables(); ++i) names.push_back(TableAt(i).Name());
  bool saved = true;
  for (const std::string& name : names) {
    const int position = IndexOf(name);
    if (position >= 0 && !SaveTable(position)) saved = false;
  }
  return saved ? 1 : 0;
}

int NvMetaStockDB::AppendRecord(const Index& index, const std::string& record, std::string& image) const {
  if (!ReadIndexImage(index, image) && !IndexPath(index.name).empty()) return -1;
  const int slot = index.Held(image);  // a record past the count is stale: it is overwritten
  const std::size_t at = (std::size_t(slot) + 1) * index.recordSize;
  if (image.size() < at + index.recordSize) image.resize(at + index.recordSize, '\0');
  image.replace(at, index.recordSize, record);
  index.SetHeader(image, slot + 1, title_);
  return slot;
}

bool NvMetaStockDB::RemoveRecord(const Index& index, int slot, std::string& image) const {
  if (!ReadIndexImage(index, image)) return false;
  const int held = index.Held(image);
  if (slot >= held) return false;
  image.erase((std::size_t(slot) + 1) * index.recordSize, index.recordSize);
  index.SetHeader(image, held - 1, title_);
  return true;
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
    if (!ReadIndexImage(index, image)) continue;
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
  if (name.empty()) return 0;
  if (name.size() > kLongNameLength)
    return Refuse(name, "created", "an index holds names of at most " + std::to_string(kLongNameLength) + " bytes");
  Locked lock(*this);
  SyncIndex();
  if (IsReadOnly()) return Refuse(name, "created", "the folder is read-only: " + readOnlyReason_);
  if (IndexOf(name) >= 0) return Refuse(name, "created", "the folder holds a security of that name");
  const bool useEmaster = UsesEmaster();  // asked before the new table joins the list
  // The name must come back from the index as it is, or it would be listed otherwise, or hidden
  // behind a namesake: the index drops trailing white space, and MASTER keeps 16 bytes.
  std::string stored = name;
  TrimRight(stored);
  if (!useEmaster) stored = MasterName(name);
  if (stored != name) return Refuse(name, "created", "its index would give the name back as \"" + stored + "\"");
  const unsigned fileNumber = FreeFileNumber(useEmaster ? kMaxFileNumber : kMaxMasterFileNumber);
  if (fileNumber == 0) return Refuse(name, "created", "no file number is free");
  if (!AddTable(name, true)) return 0;
  const int position = NumTables() - 1;
  NvMetaStockTable& table = TableAt(position);
  table.Place().fileNumber = fileNumber;
  const bool loaded = table.Load();  // empty, with the default columns
  const std::string dataFile = folder_ + FileName(".dat", fileNumber);
  table.SetFile(dataFile);
  MsFolderCommit commit(folder_);
  std::string data;
  bool staged = loaded && table.EncodeDataFile(data) && commit.Stage(dataFile, data);
  // EMASTER gets the record when it is the folder's index; MASTER when it can name the number.
  std::string image;
  if (staged && useEmaster) {
    table.Place().emasterSlot = AppendRecord(EmasterIndex(), EmasterRecordBytes(table), image);
    staged = table.Place().emasterSlot >= 0 && StageIndex(commit, EmasterIndex(), image);
  }
  if (staged && fileNumber <= kMaxMasterFileNumber) {
    table.Place().masterSlot = AppendRecord(MasterIndex(), MasterRecordBytes(table), image);
    staged = table.Place().masterSlot >= 0 && StageIndex(commit, MasterIndex(), image);
  }
  if (!staged || !commit.Commit()) {
    RemoveTable(position, true);
    return Refuse(name, "created", "its files cannot be written");
  }
  indexStamps_ = IndexStamps();
  table.MarkWritten();
  table.MarkCommentsIndexed();
  table.NvVSeriesTable::Unload();
  return 1;
}

int NvMetaStockDB::DeleteTable(const std::string& name) {
  Locked lock(*this);
  SyncIndex();
  const int position = IndexOf(name);
  if (position < 0) return 0;
  if (IsReadOnly()) return Refuse(name, "deleted", "the folder is read-only: " + readOnlyReason_);
  const MsIndexPlace place = TableAt(position).Place();
  MsFolderCommit commit(folder_);
  std::string image;
  // Both indexes lose the table's record, or neither does.
  if ((place.emasterSlot >= 0 &&
       !(RemoveRecord(EmasterIndex(), place.emasterSlot, image) && StageIndex(commit, EmasterIndex(), image))) ||
      (place.masterSlot >= 0 &&
       !(RemoveRecord(MasterIndex(), place.masterSlot, image) && StageIndex(commit, MasterIndex(), image))))
    return Refuse(name, "deleted", "its index records cannot be written");
  bool shared = false;  // a damaged index may name one file twice: then the file stays
  for (int i = 0; i < NumTables(); ++i)
    shared = shared || (i != position && TableAt(i).Place().fileNumber == place.fileNumber);
  if (!shared)
    for (const char* extension : {".dat", ".dop"}) {
      const std::string path = FindFileIgnoringCase(folder_, FileName(extension, place.fileNumber));
      if (!path.empty()) commit.Remove(path);
    }
  if (!commit.Commit()) return Refuse(name, "deleted", "the folder's files cannot be replaced");
  indexStamps_ = IndexStamps();
  for (int i = 0; i < NumTables(); ++i) {
    MsIndexPlace& other = TableAt(i).Place();
    if (place.emasterSlot >= 0 && other.emasterSlot > place.emasterSlot) --other.emasterSlot;
    if (place.masterSlot >= 0 && other.masterSlot > place.masterSlot) --other.masterSlot;
  }
  RemoveTable(position, true);
  return 1;
}

int NvMetaStockDB::OpenTable(const std::string& name) {
  int position = IndexOf(name);
  if (position < 0) return 0;
  if (TableAt(position).Load()) return 1;
  // The data file may have been written by another program in a layout the index read earlier
  // does not name: read the index again and try once more.
  Locked lock(*this);
  SyncIndex();
  position = IndexOf(name);
  return position >= 0 && TableAt(position).Load() ? 1 : 0;
}

int NvMetaStockDB::PrepareEdit(const std::string& name) {
  Locked lock(*this);
  SyncIndex();
  const int position = IndexOf(name);
  // A loaded table is edited as it was read, even when another program wrote its file since:
  // the save merges the two, so the other program's values are neither lost nor overwritten by
  // an edit made without seeing them.
  return position >= 0 && TableAt(position).Load() ? position : -1;
}
