// The generic bodies of the driver exports over a tree of name maps: servers (Server), their
// databases (Server::Child) and tables (Server::Child::Child). The lookups below the server and the
// forwarding to one object come from NvExportForwarding; here are the server map, the names and the
// comments, kept per database. A driver derives
//   struct MyExports : NvDriverExports<MyExports, MyServer> {
//     static NvNameObjPtrMap<MyServer>* ServerMap();   // the module's servers, or null
//   };
// hides any function whose behaviour differs in its driver, and defines its exports with
// NvExportMacros.h. Lookups and results follow the driver interface (NvDriverApi.h); every name
// is copied out last, so an exception leaves the caller's buffer unchanged.
//
// Server: Open, Close () -> int; CreateDatabase, DeleteDatabase (const char*) -> int.
// Database: Open, Close () -> int; CreateTable, DeleteTable (const char*) -> int; and comments:
//   NumComments (table) -> int; CommentName (table, int) -> const char* or null;
//   GetCommentText (series, comment, std::string&) -> bool; SetCommentText (series, comment, text) -> int,
//   where a null text removes the comment (it then reads as never set, which the store decides);
//   for the comment lists, GetComments (series, comments, buffer, size), SetComments (series,
//   comments, text) -> int.
// Table: Open () -> int; Close (); FirstDate, LastDate () -> double; NumColumns () -> int;
//   GetColumnName (int) -> const char*; GetDates/SetDates (from, to, dates, count);
//   GetColumn/SetColumn (column, from, to, values, count); GetData/SetData (columns, from, to,
//   block, count); CreateColumn (position, name); DeleteColumnByName (name);
//   NumRecordsInRange (from, to); GetRecordDate (int); GetRecordByDate/SetRecordByDate (date,
//   values, count); CreateRecord (date); DeleteRecordByDate (date).
#pragma once

#include <dlfcn.h>

#include <string>

#include "drivers/framework/core/NvExportForwarding.h"
#include "drivers/framework/core/NvExportGuard.h"
#include "drivers/framework/core/NvNameObjPtrMap.h"

// The file name of the module holding address, without folder and extension.
std::string NvModuleTitle(const void* address);

template <class Derived, class Server>
struct NvDriverExports : NvExportForwarding<Derived> {
  using Database = typename Server::Child;
  using Table = typename Database::Child;

  // ---- Lookups: null for a null or unknown server name ----
  static Server* FindServer(const char* server) {
    NvNameObjPtrMap<Server>* map = Derived::ServerMap();
    return map ? map->Find(server) : nullptr;
  }

  // ---- Module and servers ----
  static const char* ModuleName() {
    static const std::string title = NvModuleTitle(reinterpret_cast<const void*>(&Derived::ModuleName));
    return title.c_str();
  }
  static int MaxServerName() { return 260; }
  static int MaxDatabaseName(const char*) { return 260; }
  static int MaxTableName(const char*, const char*) { return 35; }
  static int MaxColumnName(const char*, const char*, const char*) { return 30; }
  static int MaxCommentText(const char*, const char*, const char*) { return 260; }

  static int NumServers() {
    NvNameObjPtrMap<Server>* map = Derived::ServerMap();
    return map ? map->Count() : 0;
  }
  static int GetServerName(int index, char* name, int size) {
    NvNameObjPtrMap<Server>* map = Derived::ServerMap();
    return NvCopyName(name, size, map ? map->NameAt(index) : nullptr);
  }

  // ---- Databases ----
  static int NumDatabases(const char* server) {
    Server* s = Derived::FindServer(server);
    return s ? s->Count() : 0;
  }
  static int GetDatabaseName(const char* server, int index, char* name, int size) {
    Server* s = Derived::FindServer(server);
    return NvCopyName(name, size, s ? s->NameAt(index) : nullptr);
  }

  // ---- Tables ----
  static int NumTables(const char* server, const char* database) {
    Database* d = Derived::FindDatabase(server, database);
    return d ? d->Count() : -1;
  }
  static int GetTableName(const char* server, const char* database, int index, char* name, int size) {
    Database* d = Derived::FindDatabase(server, database);
    return NvCopyName(name, size, d ? d->NameAt(index) : nullptr);
  }

  // ---- Comments ----
  static int NumComments(const char* s, const char* d, const char* t) {
    Database* database = Derived::FindDatabase(s, d);
    return database ? database->NumComments(t) : 0;
  }
  static int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    Database* database = Derived::FindDatabase(s, d);
    return NvCopyName(name, size, database ? database->CommentName(t, index) : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* series, const char* comment, char* text,
                            int size) {
    Database* database = Derived::FindDatabase(s, d);
    std::string value;
    bool found = database && series && comment && database->GetCommentText(series, comment, value);
    return NvCopyName(text, size, found ? value.c_str() : nullptr);
  }
  static int SetCommentText(const char* s, const char* d, const char* series, const char* comment, const char* text) {
    Database* database = Derived::FindDatabase(s, d);
    return database && series && comment ? database->SetCommentText(series, comment, text) : 0;
  }
  // The comments of many series as a text table (the driver's comment lists).
  static int GetComments(const char* s, const char* d, const char* series, const char* comments, char* text, int size) {
    Database* database = Derived::FindDatabase(s, d);
    return database ? database->GetComments(series, comments, text, size) : 0;
  }
  static int SetComments(const char* s, const char* d, const char* series, const char* comments, const char* text) {
    Database* database = Derived::FindDatabase(s, d);
    return database ? database->SetComments(series, comments, text) : 0;
  }
};
