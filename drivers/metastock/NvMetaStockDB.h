// One MetaStock folder: its securities as tables, read from and written to the index files
// "master" and "emaster" and the data files.
//
// Folders come from many programs: file numbers have gaps and run out of order, names repeat,
// MASTER holds "<DIR>" records. So each table keeps the file number and the index records it was
// read from (MsIndexPlace); records the driver does not show are kept as they are, and each header
// counts the records its file holds and names the highest file number they use. Nothing is
// written unless a table changed: opening, reading and closing leave every file as it was.
//
// Every change of the folder's files is one MsFolderCommit (a kill leaves the old files or the
// new ones, never a data file beside index records of another layout), made under the folder's
// lock after re-reading what another program changed on disk: an index changed since it was read
// is read again, and a table whose data file changed since it was loaded takes the other
// program's changes with its own (MergeTableChanges), or is refused with a log line. A refused
// save drops the table's unsaved changes: what the driver then gives is what the folder holds.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "drivers/framework/dataserver/NvVDatabaseIdx.h"
#include "drivers/metastock/MsFiles.h"
#include "drivers/metastock/MsFolderLock.h"
#include "drivers/metastock/NvMetaStockTable.h"

class MsFolderCommit;

class NvMetaStockDB : public NvVDatabaseIdx<NvMetaStockTable> {
 public:
  NvMetaStockDB();

  // The folder path, always ending in '/'.
  void SetFolder(const std::string& folder);

  // Reads the index once: EMASTER, or MASTER when that fails. 0 when neither can be read. First
  // completes or undoes what a killed writer left in the folder (its journal, its temporaries).
  int Load();
  // Each reads the complete records its file holds (at most the header's count). 0 when the
  // file or its header cannot be read.
  int ReadEmaster();
  int ReadMaster();
  // True for a folder the driver must not write: not writable, holding an XMASTER index (of more
  // than 255 securities) whose records the driver does not keep, an index that is a link out of
  // the folder, or an index that is there but cannot be read (rewriting it would lose its
  // records). Known after Load; ReadOnlyReason says which, for the log.
  bool IsReadOnly() const { return !readOnlyReason_.empty(); }
  const std::string& ReadOnlyReason() const { return readOnlyReason_; }
  // Rewrites MASTER's header: its count and highest file number from the records it holds. The
  // only write that creates MASTER.
  int WriteMasterHeader();
  // Creates EMASTER when missing (database creation only), else rewrites its header as above.
  int CreateEmaster();
  // Writes a table's changed data and index records, then unloads it: 2; 0 (logged) when a write
  // fails, the folder is read-only or another program changed the same value or comment. A
  // refused table's unsaved changes are dropped: it becomes what the folder holds (or leaves the
  // list, when the folder no longer holds it). The comments not edited here are written as the
  // index holds them now.
  int SaveTable(int position);
  // Saves every table, dropping the changes of those refused. 0 when a table could not be saved.
  int Save();
  // Adds a table under the lowest file number that no index record and no data file uses. A
  // name the index would not give back as it is (longer than MASTER's 16 bytes in a folder that
  // MASTER alone indexes, or ending in white space) is refused and logged.
  int CreateTable(const std::string& name);
  // Removes the table's index records and its own data and column files; no other file changes.
  int DeleteTable(const std::string& name);
  // Loads the named table; 0 for an unknown name or a failed load. A data file that does not
  // match the index record read earlier is tried once more after reading the index again.
  int OpenTable(const std::string& name);
  // Makes the named table ready for an edit: reads the index again when another program changed
  // it and loads the table. A table already loaded stays as it was read, so that its save tells
  // the other program's changes from its own. Its position, or -1 for an unknown name or a failed
  // load.
  int PrepareEdit(const std::string& name);

 private:
  struct Index;
  class Locked;

  static Index MasterIndex();
  static Index EmasterIndex();
  // The path of an existing index file, or empty.
  std::string IndexPath(const char* name) const;
  // The whole image of an index file; false when it is missing or not a regular file.
  bool ReadIndexImage(const Index& index, std::string& image) const;
  // Stages the new image of an index file (the existing one, or a new file).
  bool StageIndex(MsFolderCommit& commit, const Index& index, const std::string& image) const;
  // Stages the index file with the record at slot replaced; false when it holds no record there.
  bool StageRecord(MsFolderCommit& commit, const Index& index, int slot, const std::string& record) const;
  // Stages the index file with its header rewritten; a missing index is created.
  bool StageHeader(MsFolderCommit& commit, const Index& index) const;
  // Stages with stage and commits, the caller holding the lock; 0 when the folder is read-only or
  // a step fails. A commit takes the index files' stamps again.
  int CommitStaged(const std::function<bool(MsFolderCommit&)>& stage);
  bool StageMasterRecord(MsFolderCommit& commit, int position) const;
  bool StageEmasterRecord(MsFolderCommit& commit, int position) const;
  bool StageColumnFile(MsFolderCommit& commit, int position) const;
  // Reads the index without the lock (the caller holds it).
  int LoadIndex();
  std::pair<MsFileStamp, MsFileStamp> IndexStamps() const;
  // Reads the index again when it changed on disk since it was read or written here: loaded tables
  // and tables with unsaved changes keep them (and learn their records' new places), the others
  // are replaced by what the index now says.
  void SyncIndex();
  // SaveTable's writing, the caller holding the lock: empty when done, else why it was refused.
  std::string WriteTable(const std::string& name);
  // Makes the named table what the folder's index and data file hold now, unloaded: its unsaved
  // changes go, but for its comment edits when kept. A table the index no longer lists leaves.
  void ReadTableAgain(const std::string& name, bool keepCommentEdits);
  // Takes into the table the comments it did not edit as the index holds them now. False when
  // another program changed a comment it edited.
  bool TakeIndexComments(NvMetaStockTable& table) const;
  // Takes into the table's unsaved data what another program wrote to its data file since it was
  // loaded. False (logged) when that cannot be done without losing a change.
  bool MergeDiskChanges(NvMetaStockTable& table);
  // Logs why a change of the table ("saved", "created", "deleted") was refused; 0.
  int Refuse(const std::string& table, const char* change, const std::string& reason) const;
  std::string DataFilePath(unsigned fileNumber) const;
  void ReadCommonFields(NvMetaStockTable& table, char period, int fieldCount, unsigned fileNumber);
  // Appends a record to the index image (a missing index starts empty) and counts it in the
  // header; the record's slot, or -1 when the index is there but cannot be read.
  int AppendRecord(const Index& index, const std::string& record, std::string& image) const;
  // Removes the record at slot from the index image (the later ones move up) and counts it out.
  bool RemoveRecord(const Index& index, int slot, std::string& image) const;
  // Whether EMASTER is the folder's index: it exists and lists every table. (An EMASTER without
  // records beside a MASTER that lists securities is not: a record in it would hide them.)
  bool UsesEmaster();
  // The lowest file number up to limit that no index record and no file of the folder uses; 0
  // when none is free.
  unsigned FreeFileNumber(unsigned limit);
  void DetectReadOnly();

  std::string folder_;
  std::string title_;
  std::string readOnlyReason_;
  std::pair<MsFileStamp, MsFileStamp> indexStamps_;  // EMASTER's and MASTER's, as last read or written
  int lockDepth_ = 0;
  std::optional<MsFolderLock> lock_;
};
