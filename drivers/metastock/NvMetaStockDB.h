// One MetaStock folder: its securities as tables, read from and written to the index files
// "master" and "emaster" and the data files.
//
// Folders come from many programs: file numbers have gaps and run out of order, names repeat,
// MASTER holds "<DIR>" records. So each table keeps the file number and the index records it was
// read from (MsIndexPlace); records the driver does not show are kept as they are, and each header
// counts the records its file holds and names the highest file number they use. Nothing is
// written unless a table changed: opening, reading and closing leave every file as it was.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "NvMetaStockTable.h"
#include "NvVDatabaseIdx.h"

class NvMetaStockDB : public NvVDatabaseIdx<NvMetaStockTable> {
 public:
  NvMetaStockDB();

  // The folder path, always ending in '/'.
  const std::string& Folder() const { return folder_; }
  void SetFolder(const std::string& folder);
  const std::string& Title() const { return title_; }

  // Reads the index once: EMASTER, or MASTER when that fails. 0 when neither can be read.
  int Load();
  // Each reads the complete records its file holds (at most the header's count). 0 when the
  // file or its header cannot be read.
  int ReadEmaster();
  int ReadMaster();
  // True for a folder the driver must not write: not writable, or holding an XMASTER index (of
  // more than 255 securities) whose records the driver does not keep. Known after Load.
  bool IsReadOnly() const { return readOnly_; }
  // Rewrites a header's count and highest file number from the records its file holds; MASTER's
  // is the only write that creates MASTER, EMASTER must exist for its own.
  int WriteMasterHeader();
  int WriteEmasterHeader();
  // Creates EMASTER when missing (database creation only).
  int CreateEmaster();
  // Rewrites the index record the table at position was read from (0 when it has none there).
  int WriteMasterRecord(int position);
  int WriteEmasterRecord(int position);
  // Rewrites the table's column file, only when it exists.
  int WriteColumnFile(int position);
  // Writes a table's changed data and index records, then unloads it: 2; 0 when a write fails
  // or the folder is read-only (the table then keeps its changes).
  int SaveTable(int position);
  // Saves every table. 0 when a table could not be saved.
  int Save();
  // Adds a table under the lowest file number that no index record and no data file uses.
  int CreateTable(const std::string& name);
  // Removes the table's index records and its own data and column files; no other file changes.
  int DeleteTable(const std::string& name);
  // Loads the named table; 0 for an unknown name or a failed load.
  int OpenTable(const std::string& name);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using FilePtr = std::unique_ptr<std::FILE, FileCloser>;
  struct Index;

  Index MasterIndex();
  Index EmasterIndex();
  // The open index file, opened on first use ("rb" in a read-only folder); created only when
  // create is set.
  std::FILE* IndexFile(FilePtr& file, const char* name, bool create);
  // The path of an existing index file, or empty.
  std::string IndexPath(const char* name) const;
  std::string DataFilePath(unsigned fileNumber) const;
  void ReadCommonFields(NvMetaStockTable& table, char period, int fieldCount, unsigned fileNumber);
  // Appends a record to the index and counts it in the header; the record's slot, or -1.
  int AppendRecord(const Index& index, const std::string& record);
  // Removes the record at slot from the index (the later ones move up) and counts it out.
  bool RemoveRecord(const Index& index, int slot);
  // Whether EMASTER is the folder's index: it exists and lists every table. (An EMASTER without
  // records beside a MASTER that lists securities is not: a record in it would hide them.)
  bool UsesEmaster();
  // The lowest file number up to limit that no index record and no file of the folder uses; 0
  // when none is free.
  unsigned FreeFileNumber(unsigned limit);
  void DetectReadOnly();

  std::string folder_;
  std::string title_;
  FilePtr master_;
  FilePtr emaster_;
  bool readOnly_ = false;
};
