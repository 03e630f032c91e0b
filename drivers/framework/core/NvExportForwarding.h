// The export bodies both export layers share: the lookups below the server and the functions that
// forward to one server, database or table. NvDriverExports (servers in a map) and
// NvSingleServerExports (one server) derive from it and add what differs between them; a driver
// derives from one of those and hides any function whose answer is its own. Bodies are
// instantiated only for the functions a driver takes from here, so each forwards to the member
// functions its own objects have.
//
// The lookups, each of which a driver may hide:
//   FindServer (server) -> the server for that name, null when unknown (given by the layer above).
//   FindDatabase (server, database), FindTable (server, database, table) -> null for a null or
//     unknown name.
//   ReadyTable -> the table with its records at hand (opened), null when it cannot be.
//   WritableTable -> the table an edit may change; ReadyTable unless the driver refuses edits.
//   ReadCount (table, from, to, count) -> how many values a read may write; count by default.
// Results follow the driver interface (NvDriverApi.h): -1 for an unknown database or table where
// a function counts, opens, closes, creates or deletes, 0 elsewhere, kNvNoDate for a missing date;
// every name is copied out last, so an exception leaves the caller's buffer unchanged.
#pragma once

#include "drivers/framework/core/NvDateColumn.h"
#include "drivers/framework/core/NvExportGuard.h"

template <class Derived>
struct NvExportForwarding {
  // ---- Lookups ----
  static auto* FindDatabase(const char* server, const char* database) {
    auto* s = Derived::FindServer(server);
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

  // ---- Servers ----
  static int OpenServer(const char* server) {
    auto* s = Derived::FindServer(server);
    return s ? s->Open() : 0;
  }
  static int CloseServer(const char* server) {
    auto* s = Derived::FindServer(server);
    return s ? s->Close() : 0;
  }

  // ---- Databases ----
  static int OpenDatabase(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->Open() : 0;
  }
  static int CloseDatabase(const char* server, const char* database) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->Close() : 0;
  }
  static int CreateDatabase(const char* server, const char* database) {
    auto* s = Derived::FindServer(server);
    return s && database ? s->CreateDatabase(database) : 0;
  }
  static int DeleteDatabase(const char* server, const char* database) {
    auto* s = Derived::FindServer(server);
    return s && database ? s->DeleteDatabase(database) : 0;
  }
  // A driver with a database chooser hides this; without one the choice is cancelled.
  static int OpenDatabaseDlg(void*, const char*, char*, int) { return 0; }

  // ---- Tables ----
  static int OpenTable(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->Open() : -1;
  }
  static int CloseTable(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    if (!table) return -1;
    table->Close();
    return 1;
  }
  static int CreateTable(const char* server, const char* database, const char* table) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->CreateTable(table) : -1;
  }
  static int DeleteTable(const char* server, const char* database, const char* table) {
    auto* d = Derived::FindDatabase(server, database);
    return d ? d->DeleteTable(table) : -1;
  }

  // ---- Dates and data ----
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
  static int GetData(const char* s, const char* d, const char* t, const char* columns, double from, double to,
                     double* block, int count) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table && columns && block ? table->GetData(columns, from, to, block, count) : 0;
  }
  static int SetData(const char* s, const char* d, const char* t, const char* columns, double from, double to,
                     double* block, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && columns && block ? table->SetData(columns, from, to, block, count) : 0;
  }
  static int ReplaceData(const char* s, const char* d, const char* t, const char* columns, double* block, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && columns && block ? table->ReplaceData(columns, block, count) : 0;
  }

  // ---- Columns ----
  static int NumColumns(const char* s, const char* d, const char* t) {
    auto* table = Derived::FindTable(s, d, t);
    return table ? table->NumColumns() : -1;
  }
  static int GetColumnName(const char* s, const char* d, const char* t, int index, char* name, int size) {
    auto* table = Derived::FindTable(s, d, t);
    const char* text = table && index >= 0 && index < table->NumColumns() ? table->GetColumnName(index) : nullptr;
    return NvCopyName(name, size, text);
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
  // The new column is appended.
  static int CreateColumn(const char* s, const char* d, const char* t, const char* column) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && column ? table->CreateColumn(table->NumColumns(), column) : 0;
  }
  // The date column is no value column: it is never deleted.
  static int DeleteColumn(const char* s, const char* d, const char* t, const char* column) {
    if (NvIsDateColumn(column)) return 0;
    auto* table = Derived::WritableTable(s, d, t);
    return table && column ? RemoveColumn(*table, column) : 0;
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
  static int CreateRecord(const char* s, const char* d, const char* t, double date) {
    auto* table = Derived::WritableTable(s, d, t);
    return table ? table->CreateRecord(date) : -1;
  }
  static int GetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
    auto* table = Derived::ReadyTable(s, d, t);
    return table && values ? ReadRecord(*table, date, values, count) : 0;
  }
  static int SetRecord(const char* s, const char* d, const char* t, double date, double* values, int count) {
    auto* table = Derived::WritableTable(s, d, t);
    return table && values ? WriteRecord(*table, date, values, count) : 0;
  }
  static int DeleteRecord(const char* s, const char* d, const char* t, double date) {
    auto* table = Derived::WritableTable(s, d, t);
    return table ? RemoveRecord(*table, date) : -1;
  }

 private:
  // ---- One named column or one dated record of a table ----
  // The ODBC tables take an index under the plain member names and the name or date under
  // DeleteColumnByName, GetRecordByDate, SetRecordByDate and DeleteRecordByDate; the other tables
  // take the name or date under the plain names. A date never reaches an index parameter.
  static int RemoveColumn(auto& table, const char* column) {
    if constexpr (requires { table.DeleteColumnByName(column); })
      return table.DeleteColumnByName(column);
    else
      return table.DeleteColumn(column);
  }
  static int ReadRecord(auto& table, double date, double* values, int count) {
    if constexpr (requires { table.GetRecordByDate(date, values, count); })
      return table.GetRecordByDate(date, values, count);
    else
      return table.GetRecord(date, values, count);
  }
  static int WriteRecord(auto& table, double date, double* values, int count) {
    if constexpr (requires { table.SetRecordByDate(date, values, count); })
      return table.SetRecordByDate(date, values, count);
    else
      return table.SetRecord(date, values, count);
  }
  static int RemoveRecord(auto& table, double date) {
    if constexpr (requires { table.DeleteRecordByDate(date); })
      return table.DeleteRecordByDate(date);
    else
      return table.DeleteRecord(date);
  }
};
