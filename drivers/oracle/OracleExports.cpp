// The exports of the Oracle driver: the generic export layer over its one server "Oracle", whose
// name is never compared. Databases are not created or deleted here, and a failed logon removes the
// alias until the next OpenServer.
#include "drivers/framework/core/NvDriverExports.h"
#include "drivers/framework/core/NvExportMacros.h"
#include "drivers/oracle/COracleApp.h"

namespace {

constexpr const char* kServerName = "Oracle";

struct OracleExports : NvDriverExports<OracleExports, NvOracleServer> {
  static NvNameObjPtrMap<NvOracleServer>* ServerMap() { return nullptr; }
  static NvOracleServer* FindServer(const char*) { return &TheOracleApp().Server(); }
  static NvOracleDB* FindDatabase(const char*, const char* database) { return TheOracleApp().Server().Find(database); }
  static NvOracleTable* FindTable(const char* s, const char* d, const char* t) {
    NvOracleDB* database = FindDatabase(s, d);
    return database ? database->Find(t) : nullptr;
  }

  static int NumServers() { return 1; }
  // Comment buffers as long as the comments table's fields hold, with the terminator: a caller that
  // limits its text by this never has a longer one refused.
  static int MaxCommentText(const char*, const char*, const char*) { return NvOracleTextTable::kTextWidth + 1; }
  // Index 0 gives "Oracle"; any other leaves the buffer as it is.
  static int GetServerName(int index, char* name, int size) {
    return index == 0 ? NvCopyName(name, size, kServerName) : 0;
  }
  static int NumDatabases(const char*) { return TheOracleApp().Server().NumDatabases(); }
  static int GetDatabaseName(const char*, int index, char* name, int size) {
    const std::string* database = TheOracleApp().Server().DatabaseName(index);
    return NvCopyName(name, size, database ? database->c_str() : nullptr);
  }
  // A failed or cancelled logon removes the alias (through CloseTable without a table).
  static int OpenDatabase(const char* s, const char* d) {
    NvOracleDB* database = FindDatabase(s, d);
    if (!database) return 0;
    if (database->Open()) return 1;
    CloseTable(s, d, nullptr);
    return 0;
  }
  static int CreateDatabase(const char*, const char*) { return 0; }
  static int DeleteDatabase(const char*, const char*) { return 0; }

  static int NumTables(const char* s, const char* d) {
    NvOracleDB* database = FindDatabase(s, d);
    return database ? database->NumTables() : -1;
  }
  static int GetTableName(const char* s, const char* d, int index, char* name, int size) {
    NvOracleDB* database = FindDatabase(s, d);
    const bool listed = database && index >= 0 && index < database->NumTables();
    return NvCopyName(name, size, listed ? database->TableAt(index).Name().c_str() : nullptr);
  }
  // Without a table name: removes the database from the server, 1. An unknown table: 0.
  static int CloseTable(const char* s, const char* d, const char* t) {
    if (!t) {
      if (d) TheOracleApp().Server().RemoveDatabase(std::string(d));
      return 1;
    }
    NvOracleTable* table = FindTable(s, d, t);
    if (!table) return 0;
    table->Close();
    return 1;
  }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    NvOracleTable* table = FindTable(s, d, t);
    return NvCopyName(name, size, table ? table->ColumnName(index) : nullptr);
  }
  // Index 0 is the key column "RowName"; outside the columns the buffer is left as it is.
  static int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    NvOracleDB* database = FindDatabase(s, d);
    const char* comment = database ? database->CommentName(t, index) : nullptr;
    return comment ? NvCopyName(name, size, comment) : 0;
  }
};

}  // namespace

NV_EXPORT_READ_INTERFACE(OracleExports)
NV_EXPORT_WRITE_INTERFACE(OracleExports)
