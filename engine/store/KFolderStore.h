// The open model file: a Berkeley DB hash database with one record per object, keyed by the object's
// id text (with its NUL), each record a serialized KFolder tree.
//
// The file is a document: it changes only when a save session commits. Save and Remove outside a
// session are kept in memory (reads see them over the file) until the next commit, and Close drops them,
// so closing without saving leaves the file as it was. A session (BeginSave ... CommitSave) writes into a
// new file beside the target; the commit copies every record still reachable from the header over (kept
// changes first, then the open file), drops the rest (records of deleted sub-trees), and renames the new
// file over the target. A crash at any point leaves either the old or the new file whole; a failed
// commit leaves the old file open and untouched and keeps the changes for the next save.
//
// The new file takes the old one's mode and group; a save through a symbolic link replaces the
// link's target and keeps the link; a file whose permission bits deny the user write is not
// replaced. Temporaries that killed writers left beside the file go at its next open or save.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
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

  // Closes an open file, then opens or creates path (hash, page size 1024, 32 KB cache, mode 0664); a
  // file with content is only read, so it opens read-only. An existing file is verified first. False
  // when it is damaged or the open fails; the store is then closed.
  bool Open(const char* path);
  // Ends a running save session without committing, drops every unsaved change and closes the file.
  void Close();

  bool IsOpen() const { return db_ != nullptr; }
  // The open file's path, null when none is open.
  const char* GetPath() const { return db_ ? path_.c_str() : nullptr; }
  // True when path names the open file: the same spelling, or the same device and inode (links
  // included). Names that differ in letter case are two files, as the file system has them.
  bool IsOpenAt(const char* path) const;

  // Whether a record with the id exists; false when no file is open.
  bool Exists(std::uint64_t id);
  // Parses the record of id into folder (see ParseRecord); false without a file, a record, or on damage.
  bool Load(std::uint64_t id, KFolder* folder);
  // Stores folder's tree as the record of id, replacing an earlier one; false without a file. Outside a
  // save session the record reaches the file with the next commit.
  bool Save(std::uint64_t id, const KFolder* folder);
  // Deletes the record of id; false without a file or a record. The file loses it with the next commit.
  bool Remove(std::uint64_t id);
  // Whether changes wait for the next commit.
  bool HasUnsavedChanges() const { return !staged_.empty() || !removed_.empty(); }

  // Starts a save session whose result will replace path (the open file's path when null). False when
  // there is neither a path nor an open file, the user may not write the file (SaveError then says
  // so, naming it), or the new file cannot be created beside the target.
  bool BeginSave(const char* path);
  // Why the last save session failed to begin or to commit, for the user, naming the file; empty
  // when it did not fail or the reason is unknown.
  const std::string& SaveError() const { return saveError_; }
  bool IsSaving() const { return pending_ != nullptr; }
  // Completes the session; the store then has the saved file open. On failure the session is dropped,
  // the previous file stays open and untouched, and the result is false.
  bool CommitSave();
  // Drops the session and its new file; changes made outside the session stay for the next save.
  void AbortSave();

  // Number of records in the open file as last committed (0 when none is open).
  std::size_t CountRecords();

 private:
  bool OpenFile(const char* path, bool verify);
  class RecordBytes;
  bool GetRaw(std::uint64_t id, RecordBytes& bytes);
  bool Commit();
  // Notes the system's error number of a failed write as the save's error; false.
  bool WriteFailed(int error);
  void CopyReachableRecords();
  // A record kept for the next commit with the ids it links (taken from the tree, so the commit need not
  // parse it again).
  struct StagedRecord {
    std::string value;
    std::vector<std::uint64_t> links;
  };

  std::unique_ptr<Db> db_;
  std::string path_;
  // Changes since the last commit: records saved outside a session and ids removed.
  std::map<std::uint64_t, StagedRecord> staged_;
  std::set<std::uint64_t> removed_;
  // Save session: the new file, its path, the target path, and the links of the records written in it.
  std::unique_ptr<Db> pending_;
  std::string pendingPath_;
  std::string targetPath_;  // the file the rename replaces (links followed)
  std::string savedAs_;     // the path as the caller named it, opened after the commit
  std::string saveError_;
  std::map<std::uint64_t, std::vector<std::uint64_t>> pendingLinks_;
};
