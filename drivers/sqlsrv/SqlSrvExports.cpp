// The exports of the SQL Server driver: the generic export layer with the driver's own lookups, its
// one public server name "SQL Server", database files and the comment lists.
#include "drivers/framework/core/NvDriverExports.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/odbc/NvTimeSeriesComments.h"
#include "drivers/framework/util/FileUtil.h"
#include "drivers/sqlsrv/CSqlSrvApp.h"
#include "drivers/sqlsrv/SqlSrvSettings.h"
#include "libs/dtmgr/NvPrompts.h"

#include <strings.h>

#include <cstring>
#include <string>

namespace {

constexpr const char* kPublicServerName = "SQL Server";

struct SqlSrvExports : NvDriverExports<SqlSrvExports, NvSqlSrvServer> {
  static NvNameObjPtrMap<NvSqlSrvServer>* ServerMap() { return &TheSqlSrvApp().Servers(); }

  // "SQL Server" in any letter case stands for the first configured instance.
  static NvSqlSrvServer* FindServer(const char* server) {
    if (!server) return nullptr;
    auto& servers = TheSqlSrvApp().Servers();
    if (strcasecmp(server, kPublicServerName) == 0 && servers.Count() > 0) return servers.Find(servers.NameAt(0));
    return servers.Find(server);
  }

  static int NumServers() { return 1; }
  // Comment buffers as long as the comments table's fields hold, with the terminator: a caller that
  // limits its text by this never has a longer one refused.
  static int MaxCommentText(const char*, const char*, const char*) { return NvTimeSeriesComments::kCommentWidth + 1; }
  static int GetServerName(int index, char* name, int size) {
    return index == 0 ? NvCopyName(name, size, kPublicServerName) : 0;
  }

  // The path of a database named by the caller: the recent file when it names that database.
  static std::string DatabasePath(const char* database) {
    std::string recent = sqlsrv::RecentDirectory();
    return recent.find(database) != std::string::npos ? recent : std::string(database);
  }

  // A database the server does not know yet is attached from its file when there is one.
  static int OpenDatabase(const char* server, const char* database) {
    NvSqlSrvDB* d = FindDatabase(server, database);
    if (d && d->Open()) return 1;
    NvSqlSrvServer* s = FindServer(server);
    if (!database || !s) return 0;
    const std::string path = DatabasePath(database);
    return FileExists(path.c_str()) ? s->CreateDatabase(path.c_str()) : 0;
  }

  static int CreateDatabase(const char* server, const char* database) {
    NvSqlSrvServer* s = FindServer(server);
    return s && database ? s->CreateDatabase(DatabasePath(database).c_str()) : 0;
  }

  // Lets the user choose a database file, or name a new one (File > New creates it from the title):
  // the buffer receives its title.
  static int OpenDatabaseDlg(void* owner, const char*, char* database, int size) {
    if (!database) return 1;
    if (size < 1) return 0;
    std::string path(std::max(size, 260), '\0');
    const std::string initial =
        *database ? std::string(database, strnlen(database, std::size_t(size))) : sqlsrv::RecentDirectory();
    initial.copy(path.data(), path.size() - 1);
    if (!NvPromptOpenPath(owner, "Open Database", "Microsoft SQL Server databases (*.mdf)|*.mdf||", NV_PATH_NEW_FILE,
                          path.data(), int(path.size())))
      return 0;
    path.resize(std::strlen(path.c_str()));
    sqlsrv::SetRecentDirectory(path);
    PathToTitle(path.data());
    return NvCopyName(database, size, path.c_str());
  }

  // A null table name detaches the database.
  static int CloseTable(const char* server, const char* database, const char* table) {
    if (!table) {
      if (NvSqlSrvServer* s = FindServer(server)) s->DetachDatabase(database);
      return 1;
    }
    NvSqlSrvTable* t = FindTable(server, database, table);
    if (!t) return -1;
    t->Close();
    return 1;
  }

  static int SetData(const char* s, const char* d, const char* t, const char* columns, double from, double to,
                     double* block, int count) {
    NvSqlSrvDB* database = FindDatabase(s, d);
    return database ? database->SetData(t, columns, from, to, block, count) : 0;
  }
};

// The open-table queue closes through this driver's own CloseTable.
void CloseQueuedTable(const char* database, const char* table) {
  SqlSrvExports::CloseTable(kPublicServerName, database, table);
}
[[maybe_unused]] const bool closerSet = (SetOpenTableCloser(&CloseQueuedTable), true);

}  // namespace

NV_EXPORT_READ_INTERFACE(SqlSrvExports)
NV_EXPORT_WRITE_INTERFACE(SqlSrvExports)
NV_EXPORT_SET_DATA(SqlSrvExports)
NV_EXPORT_COMMENT_LISTS(SqlSrvExports)
