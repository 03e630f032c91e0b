// Defines a driver's exports by the groups in which the drivers export them. Each export forwards
// to the static function of the same name of the class X (usually derived from NvDriverExports)
// inside NvGuard: an escaping exception gives NV_DRIVER_EXCEPTION, +infinity for dates, and null,
// 0 or +infinity for the functions that report no exception code (ModuleName, NumServers, the
// Max... functions, GetRecordDate).
//
//   NV_EXPORT_READ_INTERFACE(X)    the 30 reading and navigation functions every driver exports
//   NV_EXPORT_WRITE_INTERFACE(X)   the 13 creating and writing functions of the writable drivers
//   NV_EXPORT_GET_DATA(X), NV_EXPORT_SET_DATA(X), NV_EXPORT_REPLACE_DATA(X),
//   NV_EXPORT_COMMENT_LISTS(X)  the rest, one by one
#pragma once

#include "drivers/framework/core/NvExportGuard.h"

// Wraps one forwarding call in NvGuard and returns its result from the export. decltype(call) is
// unevaluated, so it only fixes R to the forwarded function's return type, and failure must
// convert to that type (nullptr for ModuleName, else 0, NV_DRIVER_EXCEPTION or kNvNoDate). The
// call runs once, inside the lambda, which captures the export's parameters by reference. Commas
// inside the call's parentheses stay within the macro argument, but a top-level comma, as in a
// template argument list, would split it.
#define NV_GUARDED(failure, call) return NvGuard<decltype(call)>(failure, [&] { return call; })
// Parameter shorthands for the export signatures; the names s, d and t are fixed because the
// bodies below forward exactly those names.
#define NV_EXPORT_S const char* s
// Each name carries its own star, so both parameters are const char pointers.
#define NV_EXPORT_SD const char *s, const char *d
// The prefix of every export below that addresses one table; GetComments and SetComments stop at
// NV_EXPORT_SD.
#define NV_EXPORT_SDT const char *s, const char *d, const char *t

// Expands to 30 extern "C" definitions, so it is expanded once per shared object at namespace
// scope; a second expansion would redefine them. Each keeps the signature NvDriverApi.h declares,
// which NvDriverInterface.h checks against the list. Every forwarded static must exist in X or a
// base. NvExportForwarding lacks ModuleName, the server, database and table name and count
// functions, MaxColumnName and the comment functions. NumServers and the Max functions fall back
// to 0, whereas NumDatabases, NumTables and the other counts fall back to NV_DRIVER_EXCEPTION.
#define NV_EXPORT_READ_INTERFACE(X)                                                                              \
  extern "C" const char* ModuleName(void) { NV_GUARDED(nullptr, X::ModuleName()); }                              \
  extern "C" int MaxServerName(void) { NV_GUARDED(0, X::MaxServerName()); }                                      \
  extern "C" int NumServers(void) { NV_GUARDED(0, X::NumServers()); }                                            \
  extern "C" int GetServerName(int i, char* name, int size) {                                                    \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetServerName(i, name, size));                                            \
  }                                                                                                              \
  extern "C" int OpenServer(NV_EXPORT_S) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::OpenServer(s)); }                  \
  extern "C" int CloseServer(NV_EXPORT_S) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::CloseServer(s)); }                \
  extern "C" int MaxDatabaseName(NV_EXPORT_S) { NV_GUARDED(0, X::MaxDatabaseName(s)); }                          \
  extern "C" int NumDatabases(NV_EXPORT_S) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::NumDatabases(s)); }              \
  extern "C" int GetDatabaseName(NV_EXPORT_S, int i, char* name, int size) {                                     \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetDatabaseName(s, i, name, size));                                       \
  }                                                                                                              \
  extern "C" int OpenDatabase(NV_EXPORT_SD) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::OpenDatabase(s, d)); }          \
  extern "C" int CloseDatabase(NV_EXPORT_SD) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::CloseDatabase(s, d)); }        \
  extern "C" int MaxTableName(NV_EXPORT_SD) { NV_GUARDED(0, X::MaxTableName(s, d)); }                            \
  extern "C" int NumTables(NV_EXPORT_SD) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::NumTables(s, d)); }                \
  extern "C" int GetTableName(NV_EXPORT_SD, int i, char* name, int size) {                                       \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetTableName(s, d, i, name, size));                                       \
  }                                                                                                              \
  extern "C" int OpenTable(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::OpenTable(s, d, t)); }            \
  extern "C" int CloseTable(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::CloseTable(s, d, t)); }          \
  extern "C" double FirstDateTime(NV_EXPORT_SDT) { NV_GUARDED(kNvNoDate, X::FirstDateTime(s, d, t)); }           \
  extern "C" double LastDateTime(NV_EXPORT_SDT) { NV_GUARDED(kNvNoDate, X::LastDateTime(s, d, t)); }             \
  extern "C" int GetDates(NV_EXPORT_SDT, double from, double to, double* dates, int count) {                     \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetDates(s, d, t, from, to, dates, count));                               \
  }                                                                                                              \
  extern "C" int MaxColumnName(NV_EXPORT_SDT) { NV_GUARDED(0, X::MaxColumnName(s, d, t)); }                      \
  extern "C" int NumColumns(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::NumColumns(s, d, t)); }          \
  extern "C" int GetColumnName(NV_EXPORT_SDT, int i, char* name, int size) {                                     \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetColumnName(s, d, t, i, name, size));                                   \
  }                                                                                                              \
  extern "C" int GetColumn(NV_EXPORT_SDT, const char* c, double from, double to, double* values, int count) {    \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetColumn(s, d, t, c, from, to, values, count));                          \
  }                                                                                                              \
  extern "C" int NumRecords(NV_EXPORT_SDT, double from, double to) {                                             \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::NumRecords(s, d, t, from, to));                                           \
  }                                                                                                              \
  extern "C" double GetRecordDate(NV_EXPORT_SDT, int i) { NV_GUARDED(kNvNoDate, X::GetRecordDate(s, d, t, i)); } \
  extern "C" int GetRecord(NV_EXPORT_SDT, double date, double* values, int count) {                              \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetRecord(s, d, t, date, values, count));                                 \
  }                                                                                                              \
  extern "C" int NumComments(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::NumComments(s, d, t)); }        \
  extern "C" int MaxCommentText(NV_EXPORT_SDT) { NV_GUARDED(0, X::MaxCommentText(s, d, t)); }                    \
  extern "C" int GetCommentName(NV_EXPORT_SDT, int i, char* name, int size) {                                    \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetCommentName(s, d, t, i, name, size));                                  \
  }                                                                                                              \
  extern "C" int GetCommentText(NV_EXPORT_SDT, const char* comment, char* text, int size) {                      \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetCommentText(s, d, t, comment, text, size));                            \
  }

// These are the 13 exports a driver leaves out by not expanding this macro; like the read group,
// it is expanded at most once per shared object. OpenDatabaseDlg sits here, and
// NvExportForwarding's default answers 0, a cancelled choice, unless X hides it. SetCommentText
// takes the interface's trailing int without a name and forwards only five arguments.
// X::SetCommentText must therefore accept (s, d, t, comment, text), and NvExportForwarding defines
// none.
#define NV_EXPORT_WRITE_INTERFACE(X)                                                                          \
  extern "C" int CreateDatabase(NV_EXPORT_SD) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::CreateDatabase(s, d)); }   \
  extern "C" int DeleteDatabase(NV_EXPORT_SD) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::DeleteDatabase(s, d)); }   \
  extern "C" int OpenDatabaseDlg(void* owner, NV_EXPORT_S, char* database, int size) {                        \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::OpenDatabaseDlg(owner, s, database, size));                            \
  }                                                                                                           \
  extern "C" int CreateTable(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::CreateTable(s, d, t)); }     \
  extern "C" int DeleteTable(NV_EXPORT_SDT) { NV_GUARDED(NV_DRIVER_EXCEPTION, X::DeleteTable(s, d, t)); }     \
  extern "C" int SetDates(NV_EXPORT_SDT, double from, double to, double* dates, int count) {                  \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetDates(s, d, t, from, to, dates, count));                            \
  }                                                                                                           \
  extern "C" int SetColumn(NV_EXPORT_SDT, const char* c, double from, double to, double* values, int count) { \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetColumn(s, d, t, c, from, to, values, count));                       \
  }                                                                                                           \
  extern "C" int CreateColumn(NV_EXPORT_SDT, const char* c) {                                                 \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::CreateColumn(s, d, t, c));                                             \
  }                                                                                                           \
  extern "C" int DeleteColumn(NV_EXPORT_SDT, const char* c) {                                                 \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::DeleteColumn(s, d, t, c));                                             \
  }                                                                                                           \
  extern "C" int SetRecord(NV_EXPORT_SDT, double date, double* values, int count) {                           \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetRecord(s, d, t, date, values, count));                              \
  }                                                                                                           \
  extern "C" int CreateRecord(NV_EXPORT_SDT, double date) {                                                   \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::CreateRecord(s, d, t, date));                                          \
  }                                                                                                           \
  extern "C" int DeleteRecord(NV_EXPORT_SDT, double date) {                                                   \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::DeleteRecord(s, d, t, date));                                          \
  }                                                                                                           \
  extern "C" int SetCommentText(NV_EXPORT_SDT, const char* comment, const char* text, int) {                  \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetCommentText(s, d, t, comment, text));                               \
  }

// Kept apart from the groups so a driver chooses each bulk export on its own. Through
// NvExportForwarding, the call reaches the ready table only when columns and block are non-null,
// else it returns 0. Count passes unchanged, without the ReadCount bound that GetDates and
// GetColumn apply.
#define NV_EXPORT_GET_DATA(X)                                                                                    \
  extern "C" int GetData(NV_EXPORT_SDT, const char* columns, double from, double to, double* block, int count) { \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetData(s, d, t, columns, from, to, block, count));                       \
  }

// SetData goes through WritableTable, so when that gives null, NvExportForwarding answers 0 before
// any table sees the block.
#define NV_EXPORT_SET_DATA(X)                                                                                    \
  extern "C" int SetData(NV_EXPORT_SDT, const char* columns, double from, double to, double* block, int count) { \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetData(s, d, t, columns, from, to, block, count));                       \
  }

// ReplaceData carries no date range: the forwarding hands the whole block and count to the
// writable table's ReplaceData.
#define NV_EXPORT_REPLACE_DATA(X)                                                            \
  extern "C" int ReplaceData(NV_EXPORT_SDT, const char* columns, double* block, int count) { \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::ReplaceData(s, d, t, columns, block, count));         \
  }

// These two address a server and database with lists of series and comments instead of one table,
// so they take NV_EXPORT_SD. SetComments drops the trailing int like SetCommentText.
// NvExportForwarding defines neither, so X or another base must supply both.
#define NV_EXPORT_COMMENT_LISTS(X)                                                                            \
  extern "C" int GetComments(NV_EXPORT_SD, const char* series, const char* comments, char* text, int size) {  \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::GetComments(s, d, series, comments, text, size));                      \
  }                                                                                                           \
  extern "C" int SetComments(NV_EXPORT_SD, const char* series, const char* comments, const char* text, int) { \
    NV_GUARDED(NV_DRIVER_EXCEPTION, X::SetComments(s, d, series, comments, text));                            \
  }
