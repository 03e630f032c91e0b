// Access.so: the data driver for database files of the DAO store. One server, "MS Access"; each
// database is an .mdb file named by its full path; each table one series of the file. The server
// argument of the exports is not looked at.
#include <algorithm>
#include <climits>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

#include "drivers/access/AccessLog.h"
#include "drivers/access/NvTimeSeriesDaoServer.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/core/NvSingleServerExports.h"
#include "drivers/framework/util/DriverLog.h"
#include "drivers/framework/util/FileUtil.h"
#include "libs/dtmgr/NvPrompts.h"
#include "platform/registry/Profile.h"

namespace {

constexpr const char* kRegistryKey = "Norvale\\Tessel Server\\Version 1.0\\DB Drivers\\MS Access";
constexpr const char* kRecentDirectory = "Recent Directory";
constexpr const char* kFileFilter = "Microsoft Access databases (*.mdb)|*.mdb||";
constexpr long long kMaxLogBytes = 100000;
constexpr int kMaxTableName = 35;
constexpr int kMaxColumnName = 64;
// A buffer of this size holds a comment whole: longer texts are not stored.
constexpr int kMaxCommentText = 254;

void CloseQueuedTable(const char* database, const char* table);

// The driver's application object: one per loaded module, holding the only server. Made on the
// first call into the driver rather than during loading, when the profile's own globals (in
// another translation unit) may not be constructed yet.
class CAccessApp {
 public:
  CAccessApp() : server_(std::make_unique<NvTimeSeriesDaoServer>()) {
    SetRegistryKey(kRegistryKey);
    LimitLogSize(kMaxLogBytes);
    SetOpenTableCloser(CloseQueuedTable);
    // Reaching the profile and the queue here builds them before this object is complete, so they
    // are destroyed after it: the destructor still writes the list and closes queued tables.
    GetProfileString("", kRecentDirectory);
    OpenTableQueue();
  }
  ~CAccessApp() {
    try {
      server_->CloseOnUnload();
    } catch (...) {
    }
  }
  NvTimeSeriesDaoServer* Server() { return server_.get(); }

 private:
  std::unique_ptr<NvTimeSeriesDaoServer> server_;
};

NvTimeSeriesDaoServer& Server() {
  static CAccessApp theApp;
  return *theApp.Server();
}

// Whether a new name fits the buffers that give it back (size counts the terminator).
bool FitsName(const char* name, int size, const char* what) {
  if (name && std::strlen(name) < std::size_t(size)) return true;
  WriteAccessLog(std::string(what) + " refused: longer than " + std::to_string(size - 1) + " bytes");
  return false;
}

// The chosen file with the dialog's default extension when its name has none.
std::string WithDefaultExtension(std::string path) {
  const std::size_t name = path.rfind('/') + 1;
  if (path.size() > name && path.find('.', name) == std::string::npos) path += ".mdb";
  return path;
}

struct AccessExports : NvSingleServerExports<AccessExports> {
  static constexpr const char* kServerName = "MS Access";
  static NvTimeSeriesDaoServer* TheServer() { return &Server(); }
  // A read writes no more values than the series has records.
  static int ReadCount(NvTimeSeriesDaoTable& series, double, double, int count) {
    return std::min(count, series.NumRecords());
  }

  static int MaxServerName() { return kMaxDatabasePath; }
  static int MaxDatabaseName(const char*) { return kMaxDatabasePath; }
  // Only a file that exists: naming a new one is CreateDatabase's.
  static int OpenDatabase(const char*, const char* database) {
    return database && FileExists(database) ? Server().OpenOrAddDatabase(database) : 0;
  }
  static int CreateDatabase(const char*, const char* database) {
    return database ? Server().OpenOrAddDatabase(database) : 0;
  }
  static int DeleteDatabase(const char*, const char* database) {
    return database ? Server().DeleteDatabaseFile(database) : 0;
  }
  // The file chooser, which also takes the name of a file yet to be made (File > New); it starts
  // at the buffer's path, else at the file chosen last.
  static int OpenDatabaseDlg(void* owner, const char*, char* database, int size) {
    if (!database) return 1;
    if (size < 1) return 0;
    // Room for more than a name may hold, so that a longer choice is seen and refused, not cut.
    std::string path(PATH_MAX, '\0');
    const std::string initial = *database ? std::string(database, strnlen(database, std::size_t(size)))
                                          : GetProfileString("", kRecentDirectory);
    initial.copy(path.data(), path.size() - 1);
    if (!NvPromptOpenPath(owner, "Open Database", kFileFilter, NV_PATH_NEW_FILE, path.data(), int(path.size())))
      return 0;
    const std::string chosen = WithDefaultExtension(path.c_str());
    if (chosen.size() >= std::size_t(std::min(size, kMaxDatabasePath))) {
      const std::string reason =
          "a database path holds at most " + std::to_string(std::min(size, kMaxDatabasePath) - 1) + " bytes";
      WriteAccessLog("'" + chosen + "' refused: " + reason);
      NvPromptNotice(owner, "Open Database", ("The path " + chosen + " is too long: " + reason + ".").c_str());
      return 0;
    }
    NvCopyName(database, size, chosen.c_str());
    WriteProfileString("", kRecentDirectory, chosen.c_str());
    return 1;
  }

  static int MaxTableName(const char*, const char*) { return kMaxTableName; }
  static int NumTables(const char* s, const char* database) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    return db ? int(db->Names().size()) : -1;
  }
  static int GetTableName(const char* s, const char* database, int index, char* name, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    const bool valid = db && index >= 0 && std::size_t(index) < db->Names().size();
    return NvCopyName(name, size, NvNameWithin(valid ? &db->Names()[std::size_t(index)] : nullptr, kMaxTableName));
  }
  // A null table removes the database from the server (and from the list).
  static int CloseTable(const char* s, const char* database, const char* table) {
    if (!table) {
      if (database) Server().ForgetDatabase(database);
      return 1;
    }
    NvTimeSeriesDaoTable* series = FindTable(s, database, table);
    if (!series) return -1;
    series->Close();
    return 1;
  }
  static int CreateTable(const char* s, const char* database, const char* table) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    if (!db) return -1;
    return FitsName(table, kMaxTableName, "table name") ? db->CreateSeries(table) : 0;
  }
  static int DeleteTable(const char* s, const char* database, const char* table) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, database);
    if (!db) return -1;
    return table ? db->DeleteSeries(table) : 0;
  }

  // The range as stored: the series is opened for it.
  static double FirstDateTime(const char* s, const char* d, const char* t) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->FirstDate() : kNvNoDate;
  }
  static double LastDateTime(const char* s, const char* d, const char* t) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->LastDate() : kNvNoDate;
  }

  static int MaxColumnName(const char*, const char*, const char*) { return kMaxColumnName; }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    NvTimeSeriesDaoTable* series = FindTable(s, d, t);
    const auto text = series ? series->GetColumnName(index) : std::nullopt;
    return NvCopyName(name, size, NvNameWithin(text ? &*text : nullptr, kMaxColumnName));
  }
  // Without opening the series: the store reopens an open one around the change.
  static int CreateColumn(const char* s, const char* d, const char* t, const char* column) {
    NvTimeSeriesDaoTable* series = FindTable(s, d, t);
    return series && FitsName(column, kMaxColumnName, "column name") ? series->AddColumn(column) : 0;
  }

  // The records of the range, also after the open-table queue closed the series.
  static int NumRecords(const char* s, const char* d, const char* t, double from, double to) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->NumRecords(from, to) : -1;
  }
  static int CreateRecord(const char* s, const char* d, const char* t, double date) {
    NvTimeSeriesDaoTable* series = ReadyTable(s, d, t);
    return series ? series->AddRecord(date) : -1;
  }

  // Comment names belong to the file: the table argument is not used.
  static int NumComments(const char* s, const char* d, const char*) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    return db ? db->NumComments() : 0;
  }
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxCommentText; }
  static int GetCommentName(const char* s, const char* d, const char*, int index, char* name, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    const auto text = db ? db->GetCommentName(index) : std::nullopt;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* t, const char* comment, char* text, int size) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    const auto value = db ? db->GetCommentText(t, comment) : std::nullopt;
    return NvCopyName(text, size, value ? value->c_str() : nullptr);
  }
  // A text is stored only when a buffer of MaxCommentText bytes reads it back whole; a null text
  // removes the comment.
  static int SetCommentText(const char* s, const char* d, const char* t, const char* comment, const char* text) {
    NvTimeSeriesDaoDB* db = FindDatabase(s, d);
    if (!db || (text && !FitsName(text, kMaxCommentText, "comment text"))) return 0;
    return db->SetCommentText(t, comment, text);
  }
};

// How the open-table queue closes the table it evicts: through the driver's own CloseTable.
void CloseQueuedTable(const char* database, const char* table) { AccessExports::CloseTable(nullptr, database, table); }

}  // namespace

NV_EXPORT_READ_INTERFACE(AccessExports)
NV_EXPORT_WRITE_INTERFACE(AccessExports)
NV_EXPORT_GET_DATA(AccessExports)
NV_EXPORT_SET_DATA(AccessExports)
