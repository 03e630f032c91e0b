/*
 * Opens or adds, deletes and forgets the server's database files by path; a database added by
 * OpenOrAddDatabase is listed only once it opens, and a failed open forgets it again.
 */
#include "drivers/access/NvTimeSeriesDaoServer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "drivers/access/AccessLog.h"
#include "drivers/framework/util/FileUtil.h"

namespace {

// Deletes the file; true also when nothing was there.
bool DeleteFile(const std::string& path) { return unlink(path.c_str()) == 0 || errno == ENOENT; }

}  // namespace

int NvTimeSeriesDaoServer::DatabaseExists(const std::string& path) { return FileExists(path.c_str()); }

int NvTimeSeriesDaoServer::OpenOrAddDatabase(const std::string& path) {
  // With kMaxDatabasePath 260, a 259-byte absolute path passes and a 260-byte one is refused,
  // leaving room for the terminator.
  if (path.empty() || path[0] != '/' || path.size() >= std::size_t(kMaxDatabasePath)) {
    WriteAccessLog("'" + path + "' refused: a database is named by its full path of at most " +
                   std::to_string(kMaxDatabasePath - 1) + " bytes");
    return 0;
  }
  // A path already held is not added again, so added stays false and the list is not rewritten.
  const bool added = !Find(path) && AddDatabase(path);
  NvTimeSeriesDaoDB* db = Find(path);
  if (!db) return 0;
  if (db->Open()) {
    if (added) SaveList();
    return 1;
  }
  WriteAccessLog("cannot open '" + path + "': " + db->OpenError());
  ForgetDatabase(path);
  return 0;
}

int NvTimeSeriesDaoServer::DeleteDatabaseFile(const std::string& path) {
  NvTimeSeriesDaoDB* db = Find(path);
  if (!db) return 0;
  // Only a file of the store is deleted: whatever else a listed path came to hold stays.
  if (FileExists(path.c_str()) && !db->Open()) {
    WriteAccessLog("'" + path + "' not deleted: " + db->OpenError());
    return 0;
  }
  db->Close();
  if (!DeleteFile(path)) {
    WriteAccessLog("cannot delete '" + path + "': " + std::strerror(errno));
    return 0;
  }
  // Missing side files count as deleted.
  for (const char* side : {"-journal", "-wal", "-shm"}) DeleteFile(path + side);
  ForgetDatabase(path);
  return 1;
}

void NvTimeSeriesDaoServer::ForgetDatabase(const std::string& path) {
  // An unknown path writes nothing.
  if (RemoveDatabase(path)) SaveList();
}
