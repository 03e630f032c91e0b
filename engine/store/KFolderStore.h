// The open model file: a Berkeley DB hash database with one record per object, keyed by the object's
// id text (with its NUL), each record a serialized KFolder tree.
//
// Plain Save and Remove change the open file in place. A whole-file save runs as a save session
// (BeginSave ... CommitSave): its writes go to a new file beside the target, reads see those writes over
// the open file, and the commit copies every record still reachable from the header over, drops the rest
// (records of deleted sub-trees), and renames the new file over the target. A crash at any point leaves
// either the old or the new file whole; a failed commit leaves the old file open and untouched.
#pragma once

#include <cstdint>
#include <memory>
#include <map>
#include <set>
#include <string>
#include <vector>

class Db;
class KFolder;

class KFolderStore {
 public:
  KFolderStore();
  virtual ~KFolderStore();
  KFolderStore(const KFolderStore&) = delete;
  KFolderStore& operator=(const KFolderStore&) = delete;

  // Closes an open file, then opens or creates path (hash, page size 1024, 32 KB cache, mode 0664).
  // An existing file is verified first. False when it is damaged or the open fails; the store is then
  // closed.
  bool Open(const char* path);
  // Ends a running save session without committing, and closes the file.
  void Close();

  bool IsOpen() const { return db_ != nullptr; }
  // The open file's path, null when none is open.
  const char* GetPath() const { return db_ ? path_.c_str() : nullptr; }
  // True when path names the open file. Paths compare with their case, as the file system does.
  bool IsOpenAt(const char* path) const;

  // Whether a record with the id exists; false when no file is open.
  bool Exists(std::uint64_t id);
  // Parses the record of id into folder (see ParseRecord); false without a file, a record, or on damage.
  bool Load(std::uint64_t id, KFolder* folder);
  // Stores folder's tree as the record of id, replacing an earlier one; false without a file.
  bool Save(std::uint64_t id, const KFolder* folder);
  // Deletes the record of id; false without a file or a record.
  bool Remove(std::uint64_t id);

  // Starts a save session whose result will replace path (the open file's path when null). False when
  // there is neither a path nor an open file, or the new file cannot be created beside the target.
  bool BeginSave(const char* path);
  bool IsSaving() const { return pending_ != nullptr; }
  // Completes the session; the store then has the saved file open. On failure the session is dropped,
  // the previous file stays open and untouched, and the result is false.
  bool CommitSave();
  // Drops the session and its new file.
  void AbortSave();

  // Number of records in the open file (0 when none is open).
  std::size_t CountRecords();

 private:
  bool OpenFile(const char* path, bool verify);
  bool GetRaw(std::uint64_t id, std::string& value);
  bool Commit();
  void CopyReachableRecords();

  std::unique_ptr<Db> db_;
  std::string path_;
  // Save session: the new file, its path, the target path, the ids removed during the session, and the
  // links of the records written in it (taken from the trees, so the commit need not parse them again).
  std::unique_ptr<Db> pending_;
  std::string pendingPath_;
  std::string targetPath_;
  std::set<std::uint64_t> removed_;
  std::map<std::uint64_t, std::vector<std::uint64_t>> pendingLinks_;
};
