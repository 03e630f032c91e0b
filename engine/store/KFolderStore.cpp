#include "engine/store/KFolderStore.h"

#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"
#include "engine/store/RecordLinks.h"
#include "engine/store/SaveTarget.h"
#include "engine/store/SavedFileDigests.h"
#include "engine/util/ObjectIdText.h"

#include <db_cxx.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string_view>
#include <vector>

namespace {

// The key of a record: the id's decimal text with its terminating NUL.
class RecordKey {
 public:
  explicit RecordKey(std::uint64_t id) {
    IdToText(id, text_);
    dbt_.set_data(text_);
    dbt_.set_size(static_cast<u_int32_t>(std::strlen(text_) + 1));
  }
  Dbt* get() { return &dbt_; }

 private:
  char text_[kIdTextSize];
  Dbt dbt_;
};

std::unique_ptr<Db> OpenDatabase(const std::string& path, u_int32_t flags) {
  auto db = std::make_unique<Db>(nullptr, 0);  // no environment; errors throw DbException
  try {
    db->set_errpfx("Kestrix Engine");
    db->set_pagesize(1024);
    db->set_cachesize(0, 32768, 0);
    db->open(nullptr, path.c_str(), nullptr, DB_HASH, flags, 0664);
  } catch (...) {
    try {
      db->close(0);
    } catch (...) {
    }
    throw;
  }
  return db;
}

// Closes the handle and reports the close's own failure (it flushes the cache to the file).
void CloseDatabase(std::unique_ptr<Db>& db) {
  if (!db) return;
  Db* handle = db.release();
  try {
    handle->close(0);
  } catch (...) {
    delete handle;
    throw;
  }
  delete handle;
}

void CloseQuietly(std::unique_ptr<Db>& db) {
  try {
    CloseDatabase(db);
  } catch (...) {
  }
}

// Berkeley DB trusts its pages: a damaged page can crash a lookup. An existing file is therefore checked
// whole before it is opened, unless it is byte for byte what this program last saved there; an empty or
// missing one is created by the open.
bool IsSoundFile(const std::string& path) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error || size == 0) return true;
  if (IsUnchangedSinceSave(path)) return true;
  Db checker(nullptr, 0);        // verify consumes the handle whatever its result
  std::ostream silent(nullptr);  // the findings are not for the user: the open just fails
  checker.set_error_stream(&silent);
  checker.set_message_stream(&silent);
  try {
    // The check visits pages more than once; a cache that holds the file keeps that to one read.
    checker.set_cachesize(0, static_cast<u_int32_t>(std::min<std::uintmax_t>(size + 65536, 64u << 20)), 1);
    return checker.verify(path.c_str(), nullptr, nullptr, DB_NOORDERCHK) == 0;
  } catch (...) {
    return false;
  }
}

bool HasRecord(Db& db, std::uint64_t id) {
  RecordKey key(id);
  return db.exists(nullptr, key.get(), 0) != DB_NOTFOUND;
}

bool ReadRecord(Db& db, std::uint64_t id, std::string& value) {
  RecordKey key(id);
  Dbt data;
  data.set_flags(DB_DBT_MALLOC);
  if (db.get(nullptr, key.get(), &data, 0) == DB_NOTFOUND) return false;
  value.assign(static_cast<const char*>(data.get_data()), data.get_size());
  std::free(data.get_data());
  return true;
}

void WriteRecord(Db& db, std::uint64_t id, const std::string& value) {
  RecordKey key(id);
  Dbt data(const_cast<char*>(value.data()), static_cast<u_int32_t>(value.size()));
  db.put(nullptr, key.get(), &data, 0);
}

bool SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags);
  if (fd < 0) return false;
  const bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// The id of a record key; 0 for a key that is not an id text with its NUL.
std::uint64_t KeyToId(const Dbt& key) {
  const char* text = static_cast<const char*>(key.get_data());
  const u_int32_t size = key.get_size();
  if (size == 0 || text[size - 1] != '\0') return 0;
  return TextToId(text);
}

}  // namespace

// The bytes of a record as Berkeley DB hands them over, freed with it.
class KFolderStore::RecordBytes {
 public:
  RecordBytes() = default;
  ~RecordBytes() { std::free(owned_); }
  RecordBytes(const RecordBytes&) = delete;
  RecordBytes& operator=(const RecordBytes&) = delete;
  bool Read(Db& db, std::uint64_t id) {
    RecordKey key(id);
    Dbt data;
    data.set_flags(DB_DBT_MALLOC);
    if (db.get(nullptr, key.get(), &data, 0) == DB_NOTFOUND) return false;
    std::free(owned_);
    owned_ = data.get_data();
    view_ = {static_cast<const char*>(owned_), data.get_size()};
    return true;
  }
  void Refer(const std::string& bytes) { view_ = bytes; }
  std::string_view View() const { return view_; }

 private:
  void* owned_ = nullptr;
  std::string_view view_;
};

KFolderStore::KFolderStore() = default;

KFolderStore::~KFolderStore() { Close(); }

bool KFolderStore::Open(const char* path) {
  if (path) savetarget::RemoveLeftovers(savetarget::Resolve(path));
  return OpenFile(path, true);
}

bool KFolderStore::OpenFile(const char* path, bool verify) {
  Close();
  if (!path || (verify && !IsSoundFile(path))) return false;
  // The open file is only read (saves write a new one), so a file that has content opens read-only
  // and a model the user may not write still opens.
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  const bool hasContent = !error && size > 0;
  try {
    db_ = OpenDatabase(path, hasContent ? DB_RDONLY : DB_CREATE);
  } catch (...) {
    return false;
  }
  path_ = path;
  return true;
}

void KFolderStore::Close() {
  AbortSave();
  staged_.clear();
  removed_.clear();
  CloseQuietly(db_);
  path_.clear();
}

bool KFolderStore::IsOpenAt(const char* path) const {
  if (!db_ || !path) return false;
  if (path_ == path) return true;
  std::error_code error;
  return std::filesystem::equivalent(path, path_, error);
}

// Where the record of id lies now: the save session's file, kept changes, then the open file.
bool KFolderStore::GetRaw(std::uint64_t id, RecordBytes& bytes) {
  if (pending_ && bytes.Read(*pending_, id)) return true;
  if (removed_.count(id)) return false;
  if (const auto staged = staged_.find(id); staged != staged_.end()) {
    bytes.Refer(staged->second.value);
    return true;
  }
  return db_ && bytes.Read(*db_, id);
}

bool KFolderStore::Exists(std::uint64_t id) {
  if (pending_ && HasRecord(*pending_, id)) return true;
  if (removed_.count(id)) return false;
  if (staged_.count(id)) return true;
  return db_ && HasRecord(*db_, id);
}

bool KFolderStore::Load(std::uint64_t id, KFolder* folder) {
  RecordBytes bytes;
  return folder && GetRaw(id, bytes) && ParseRecord(bytes.View().data(), bytes.View().size(), *folder);
}

bool KFolderStore::Save(std::uint64_t id, const KFolder* folder) {
  if (!(db_ || pending_) || !folder) return false;
  removed_.erase(id);
  if (!pending_) {
    staged_[id] = StagedRecord{SerializeRecord(*folder), RecordLinks(*folder)};
    return true;
  }
  try {
    WriteRecord(*pending_, id, SerializeRecord(*folder));
  } catch (const DbException& error) {
    WriteFailed(error.get_errno());
    throw;
  }
  pendingLinks_[id] = RecordLinks(*folder);
  return true;
}

bool KFolderStore::Remove(std::uint64_t id) {
  if (!(db_ || pending_)) return false;
  const bool existed = Exists(id);
  staged_.erase(id);
  removed_.insert(id);
  if (pending_) {
    RecordKey key(id);
    pending_->del(nullptr, key.get(), 0);
    pendingLinks_.erase(id);
  }
  return existed;
}

bool KFolderStore::BeginSave(const char* path) {
  AbortSave();
  saveError_.clear();
  if (!path && !db_) return false;
  const std::string named = path ? path : path_;
  // Saving through a symbolic link replaces the file it points at and keeps the link.
  const std::string target = savetarget::Resolve(named);
  if (!savetarget::UserMayWrite(target)) {
    saveError_ = "Cannot save \"" + named + "\": the file is read-only. Save it under another name.";
    return false;
  }
  savetarget::RemoveLeftovers(target);
  savedAs_ = named;
  targetPath_ = target;
  pendingPath_ = savetarget::TemporaryBeside(targetPath_);
  ::unlink(pendingPath_.c_str());
  try {
    pending_ = OpenDatabase(pendingPath_, DB_CREATE | DB_EXCL);
  } catch (const DbException& error) {
    AbortSave();
    saveError_ = "Cannot create a file beside \"" + named + "\": " + std::strerror(error.get_errno());
    return false;
  } catch (...) {
    AbortSave();
    return false;
  }
  return true;
}

bool KFolderStore::CommitSave() {
  if (!pending_) return false;
  bool ok = false;
  try {
    ok = Commit();
  } catch (const DbException& error) {
    WriteFailed(error.get_errno());
  } catch (...) {
  }
  if (!ok) AbortSave();
  return ok;
}

bool KFolderStore::WriteFailed(int error) {
  if (error != 0) saveError_ = "Cannot write \"" + savedAs_ + "\": " + std::strerror(error);
  return false;
}

bool KFolderStore::Commit() {
  CopyReachableRecords();
  CloseDatabase(pending_);
  if (!SyncPath(pendingPath_, O_RDONLY)) return WriteFailed(errno);
  savetarget::KeepModeAndGroup(targetPath_, pendingPath_);
  if (::rename(pendingPath_.c_str(), targetPath_.c_str()) != 0) return WriteFailed(errno);
  pendingPath_.clear();
  staged_.clear();
  removed_.clear();
  pendingLinks_.clear();
  const std::string folder = std::filesystem::path(targetPath_).parent_path().string();
  SyncPath(folder.empty() ? "." : folder, O_RDONLY | O_DIRECTORY);
  // The new file is in place; from here on the store works on it (Open clears the session's fields).
  // It was just written whole by this store, so it needs no check.
  const std::string saved = savedAs_;
  if (!OpenFile(saved.c_str(), false)) return false;
  RememberSavedFile(saved);
  return true;
}

void KFolderStore::CopyReachableRecords() {
  // Without a header nothing tells what is reachable: then every record stays.
  const bool sweep = Exists(kHeaderRecordId);
  std::set<std::uint64_t> keep;
  std::vector<std::uint64_t> todo{kHeaderRecordId, kLayoutRecordId};
  if (!sweep && db_) {
    Dbc* cursor = nullptr;
    db_->cursor(nullptr, &cursor, 0);
    Dbt key, data;
    while (cursor->get(&key, &data, DB_NEXT) == 0) todo.push_back(KeyToId(key));
    cursor->close();
    for (const auto& [id, record] : staged_) todo.push_back(id);
  }
  while (!todo.empty()) {
    const std::uint64_t id = todo.back();
    todo.pop_back();
    if (!keep.insert(id).second) continue;
    if (const auto written = pendingLinks_.find(id); written != pendingLinks_.end()) {
      todo.insert(todo.end(), written->second.begin(), written->second.end());
      continue;
    }
    std::string value;
    if (!ReadRecord(*pending_, id, value)) {
      if (removed_.count(id)) continue;
      if (const auto staged = staged_.find(id); staged != staged_.end()) {
        WriteRecord(*pending_, id, staged->second.value);
        todo.insert(todo.end(), staged->second.links.begin(), staged->second.links.end());
        continue;
      }
      if (!db_ || !ReadRecord(*db_, id, value)) continue;
      WriteRecord(*pending_, id, value);
    }
    KFolder record;
    if (ParseRecord(value.data(), value.size(), record)) {
      for (std::uint64_t link : RecordLinks(record)) todo.push_back(link);
    }
  }
  if (!sweep) return;
  // Records written during the session that nothing reaches any more (replaced sub-trees) go too.
  Dbc* cursor = nullptr;
  pending_->cursor(nullptr, &cursor, 0);
  Dbt key, data;
  while (cursor->get(&key, &data, DB_NEXT) == 0) {
    if (!keep.count(KeyToId(key))) cursor->del(0);
  }
  cursor->close();
}

void KFolderStore::AbortSave() {
  CloseQuietly(pending_);
  if (!pendingPath_.empty()) savetarget::RemoveTemporary(pendingPath_);
  pendingPath_.clear();
  targetPath_.clear();
  savedAs_.clear();
  pendingLinks_.clear();
}

std::size_t KFolderStore::CountRecords() {
  if (!db_) return 0;
  std::size_t count = 0;
  Dbc* cursor = nullptr;
  db_->cursor(nullptr, &cursor, 0);
  Dbt key, data;
  data.set_flags(DB_DBT_PARTIAL);
  data.set_dlen(0);
  while (cursor->get(&key, &data, DB_NEXT) == 0) ++count;
  cursor->close();
  return count;
}
