// One MetaStock folder: its securities as tables, read from and written to the index files
// "master" and "emaster" and the data files. The table at list position i owns file number i + 1
// (f<i+1>.dat, f<i+1>.dop) and record i of both index files.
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
  int ReadEmaster();
  int ReadMaster();
  // MASTER's header is the only write that creates MASTER; EMASTER must exist for its writes.
  int WriteMasterHeader();
  int WriteEmasterHeader();
  // Creates EMASTER when missing (database creation only).
  int CreateEmaster();
  int WriteMasterRecord(int position);
  int WriteEmasterRecord(int position);
  // Rewrites f<position+1>.dop, only when it exists.
  int WriteColumnFile(int position);
  // Writes a table's changed data and index records, then unloads it: 2; 0 when a write fails
  // (the table then keeps its changes).
  int SaveTable(int position);
  // Saves every table, then both headers. 0 when a table could not be saved.
  int Save();
  int CreateTable(const std::string& name);
  // Deletes the table's files; the last table moves into the freed position and file number.
  int DeleteTable(const std::string& name);
  // Loads the named table; 0 for an unknown name or a failed load.
  int OpenTable(const std::string& name);

 private:
  struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

  // The open index file, opened "r+b" on first use; created "w+b" only when create is set.
  std::FILE* IndexFile(FilePtr& file, const char* name, bool create);
  std::string DataFilePath(unsigned fileNumber) const;
  void ReadCommonFields(NvMetaStockTable& table, char period, int fieldCount, unsigned fileNumber);

  std::string folder_;
  std::string title_;
  FilePtr master_;
  FilePtr emaster_;
};
