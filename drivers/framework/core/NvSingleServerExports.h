// The shared bodies of the exports of a driver with one server, whose name is not looked at unless
// the driver says so. A driver derives
//   struct MyExports : NvSingleServerExports<MyExports> {
//     static constexpr const char* kServerName = "My";
//     static MyServer* TheServer();   // the module's server, or null
//   };
// hides any function whose answer is its own, and defines its exports with NvExportMacros.h.
// Bodies are instantiated only for the functions a driver takes from here, so each forwards to
// the member functions its own objects have.
//
// The lookups, each of which a driver may hide:
//   ServerFor (server) -> the server for that name; TheServer() whatever the name.
//   FindDatabase (server, database), FindTable (server, database, table) -> null when unknown.
//   ReadyTable -> the table with its records at hand (opened), null when it cannot be.
//   WritableTable -> the table an edit may change; ReadyTable unless the driver refuses edits.
//   ReadCount (table, from, to, count) -> how many values a read may write; count by default.
// Results follow the driver interface (NvDriverApi.h): -1 for an unknown database or table where
// it counts or opens, 0 elsewhere, kNvNoDate for a missing date.
#pragma once

#include <string>

#include "drivers/framework/core/NvDateColumn.h"
#include "drivers/framework/core/NvExportGuard.h"
#include "platform/registry/ModuleFile.h"

template <class Derived>
struct NvSingleServerExports {
  static constexpr int kMaxName = 260;

  // ---- Lookups ----
  static auto* ServerFor(const char*) { return Derived::TheServer(); }
  static auto* FindDatabase(const char* server, const char* database) {
    auto* s = Derived::ServerFor(server);
    return s && database ? s->Find(database) : nullptr;
  }
  static auto* FindTable(const char* server, const char* database, const char* table) {
    auto* d = Derived::FindDatabase(server, database);
    return d && table ? d->Find(table) : nullptr;
  }
  static auto* ReadyTable(const char* server, const char* database, const char* table) {
    auto* t = Derived::FindTable(server, database, table);
    return t && t->Open() ? t : nullptr;
  }
  static auto* WritableTable(const char* server, const char* database, const char* table) {
    return Derived::ReadyTable(server, database, table);
  }
  static int ReadCount(const auto&, double, double, int count) { return count; }

  // ---- Module and server ----
  static const char* ModuleName() {
    static const std::string title = nvreg::CurrentModuleTitle();
    return title.c_str();
  }
  static int MaxServerName() { return kMaxName; }
  static int NumServers() { return 1; }
  static int GetServerName(int index, char* name, int size) {
    return NvCopyName(name, size, index == 0 ? Derived::kServerName : nullptr);
  }
  static int OpenServer(const char* server) {
    auto* s = Derived::ServerFor(server);
    return s ? s->Open() : 0;
  }
  static int CloseServer(const char* server) {
    auto* s = Derived::ServerFor(server);
    return s ? s->Close() : 0;
  }

  // ---- Databases ----
  static int MaxDatabaseName(const char*) { return kMaxName; }
  static int NumDatabases(const char* server) {
    auto* s = Derived::ServerFor(server);
    return s ? s->NumDatabases() : 0;
  }
  static int GetDatabaseName(const char* server, int index, char* name, int size) {
    auto* s = Derived::ServerFor(server);
    const std::string* text = s ? s->DatabaseName(index) : nullptr;
    return NvCopyName(name, size, text ? text->c_str() : nullptr);
  }
  static int OpenDatabase(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->Open() : 0;
  }
  static int CloseDatabase(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->Close() : 0;
  }

  // ---- Tables ----
  static int MaxTableName(const char*, const char*) { return kMaxName; }
  static int NumTables(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->NumTables() : -1;
  }
  static int GetTableName(const char* server, const char* database, int index, char* name, int size) {
    auto* d = Derived::FindDatabase(server, database);
    const bool valid = d && index >= 0 && index < d->NumTables();
    return NvCopyName(name, size, valid ? d->TableAt(index).Name().c_str() : nullptr);
  }
  static int OpenTable(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->Open() : -1;
  }

  // ---- Dates ----
  // The range the table knows without reading its records.
  static double FirstDateTime(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->FirstDate() : kNvNoDate;
  }
  static double LastDateTime(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->LastDate() : kNvNoDate;
  }
  static int GetDates(const char* s, const char* d, const char* t, double from, double to, double* dates, int count) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table && dates ? table->GetDates(from, to, dates, Derived::ReadCount(*table, from, to, count)) : 0;
  }
  static int SetDates(const char* s, const char* d, const char* t, double from, double to, double* dates, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && dates ? table->SetDates(from, to, dates, count) : 0;
  }

  // ---- Columns ----
  static int MaxColumnName(const char*, const char*, const char*) { return kMaxName; }
  static int NumColumns(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->NumColumns() : -1;
  }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    auto* table = Derived::FindTable(s, d, t);
    return NvCopyName(name, size, table ? table->GetColumnName(index) : nullptr);
  }
  static int GetColumn(const char* s, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table && column && values
               ? table->GetColumn(column, from, to, values, Derived::ReadCount(*table, from, to, count))
               : 0;
  }
  static int SetColumn(const char* s, const char* d, const char* t, const char* column, double from, double to,
                       double* values, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && column && values ? table->SetColumn(column, from, to, values, count) : 0;
  }
  // The date column is no value column: it is never deleted.
  static int DeleteColumn(const char* s, const char* d, const char* t, const char* column) {
    if (NvIsDateColumn(column)) return 0;
    auto* table = Derived::WritableTable(s, d, t);
    return table && column ? table->DeleteColumn(column) : 0;
  }

  // ---- Records ----
  static int NumRecords(const char* s, const char* d, const char* t, double from, double to) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->NumRecordsInRange(from, to) : -1;
  }
  static double GetRecordDate(const char* s, const char* d, const char* t, int index) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table ? table->GetRecordDate(index) : kNvNoDate;
  }
  static int GetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table && values ? table->GetRecord(date, values, count) : 0;
  }
  static int SetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && values ? table->SetRecord(date, values, count) : 0;
  }
  static int DeleteRecord(const char* s, const char* d, const char* t, double date) {
    auto* table = Derived::WritableTable(s, d, t);
    return table ? table->DeleteRecord(date) : -1;
  }

  // ---- Comments, each table its own ----
  static int MaxCommentText(const char*, const char*, const char*) { return kMaxName; }
  static int NumComments(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->NumComments() : 0;
  }
  static int GetCommentName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    auto* table = Derived::FindTable(s, d, t);
    return NvCopyName(name, size, table ? table->GetCommentName(index) : nullptr);
  }
  static int GetCommentText(const char* s, const char* d, const char* t, const char* comment, char* text, int size) {
    auto* table = Derived::FindTable(s, d, t);
    return NvCopyName(text, size, table ? table->GetComment(comment) : nullptr);
  }
};
