// The entry points of the driver interface, listed once, in the order they are bound:
// X(name, result, parameters, arguments), with the signatures of NvDriverApi.h. Two kinds are
// marked apart:
//   MODULE  ModuleName, which the data manager binds (the workbench reads it once on opening);
//   SERVER  GetServerCategory, CreateServer and DeleteServer, which no driver exports: the workbench
//           binds them, the data manager does not.
// A user passes NV_DRIVER_SKIP for a kind it leaves out.
#pragma once

#include <type_traits>

#include "drivers/framework/core/NvDriverApi.h"

// Each entry passes four arguments: the name, the result type, the parenthesized typed parameters
// and the parenthesized argument names. A user macro can build a declaration as Result name params
// and a call as name args: X(OpenServer, int, (const char* server), (server)) gives int
// OpenServer(const char* server) and OpenServer(server). The parentheses keep the inner commas
// from splitting the four. Of the 51 entries, 47 go to X, one to MODULE and three to SERVER, so
// passing NV_DRIVER_SKIP for both extra kinds leaves the 47. Each user macro sees the entries in
// this order.
#define NV_DRIVER_INTERFACE(X, MODULE, SERVER)                                                                         \
  MODULE(ModuleName, const char*, (), ())                                                                              \
  X(NumServers, int, (), ())                                                                                           \
  X(MaxServerName, int, (), ())                                                                                        \
  X(GetServerName, int, (int index, char* name, int size), (index, name, size))                                        \
  SERVER(GetServerCategory, int, (int index, char* category, int size), (index, category, size))                       \
  X(OpenServer, int, (const char* server), (server))                                                                   \
  X(CloseServer, int, (const char* server), (server))                                                                  \
  SERVER(CreateServer, int, (const char* server), (server))                                                            \
  SERVER(DeleteServer, int, (const char* server), (server))                                                            \
  X(MaxDatabaseName, int, (const char* server), (server))                                                              \
  X(NumDatabases, int, (const char* server), (server))                                                                 \
  X(GetDatabaseName, int, (const char* server, int index, char* name, int size), (server, index, name, size))          \
  X(OpenDatabase, int, (const char* server, const char* database), (server, database))                                 \
  X(CloseDatabase, int, (const char* server, const char* database), (server, database))                                \
  X(CreateDatabase, int, (const char* server, const char* database), (server, database))                               \
  X(DeleteDatabase, int, (const char* server, const char* database), (server, database))                               \
  X(OpenDatabaseDlg, int, (void* owner, const char* server, char* database, int size),                                 \
    (owner, server, database, size))                                                                                   \
  X(MaxTableName, int, (const char* server, const char* database), (server, database))                                 \
  X(NumTables, int, (const char* server, const char* database), (server, database))                                    \
  X(GetTableName, int, (const char* server, const char* database, int index, char* name, int size),                    \
    (server, database, index, name, size))                                                                             \
  X(OpenTable, int, (const char* server, const char* database, const char* table), (server, database, table))          \
  X(CloseTable, int, (const char* server, const char* database, const char* table), (server, database, table))         \
  X(GetData, int,                                                                                                      \
    (const char* server, const char* database, const char* table, const char* columns, double from, double to,         \
     double* block, int count),                                                                                        \
    (server, database, table, columns, from, to, block, count))                                                        \
  X(SetData, int,                                                                                                      \
    (const char* server, const char* database, const char* table, const char* columns, double from, double to,         \
     double* block, int count),                                                                                        \
    (server, database, table, columns, from, to, block, count))                                                        \
  X(ReplaceData, int,                                                                                                  \
    (const char* server, const char* database, const char* table, const char* columns, double* block, int count),      \
    (server, database, table, columns, block, count))                                                                  \
  X(CreateTable, int, (const char* server, const char* database, const char* table), (server, database, table))        \
  X(DeleteTable, int, (const char* server, const char* database, const char* table), (server, database, table))        \
  X(FirstDateTime, double, (const char* server, const char* database, const char* table), (server, database, table))   \
  X(LastDateTime, double, (const char* server, const char* database, const char* table), (server, database, table))    \
  X(GetDates, int,                                                                                                     \
    (const char* server, const char* database, const char* table, double from, double to, double* dates, int count),   \
    (server, database, table, from, to, dates, count))                                                                 \
  X(SetDates, int,                                                                                                     \
    (const char* server, const char* database, const char* table, double from, double to, double* dates, int count),   \
    (server, database, table, from, to, dates, count))                                                                 \
  X(MaxColumnName, int, (const char* server, const char* database, const char* table), (server, database, table))      \
  X(NumColumns, int, (const char* server, const char* database, const char* table), (server, database, table))         \
  X(GetColumn, int,                                                                                                    \
    (const char* server, const char* database, const char* table, const char* column, double from, double to,          \
     double* values, int count),                                                                                       \
    (server, database, table, column, from, to, values, count))                                                        \
  X(SetColumn, int,                                                                                                    \
    (const char* server, const char* database, const char* table, const char* column, double from, double to,          \
     double* values, int count),                                                                                       \
    (server, database, table, column, from, to, values, count))                                                        \
  X(GetColumnName, int,                                                                                                \
    (const char* server, const char* database, const char* table, int index, char* name, int size),                    \
    (server, database, table, index, name, size))                                                                      \
  X(CreateColumn, int, (const char* server, const char* database, const char* table, const char* column),              \
    (server, database, table, column))                                                                                 \
  X(DeleteColumn, int, (const char* server, const char* database, const char* table, const char* column),              \
    (server, database, table, column))                                                                                 \
  X(NumRecords, int, (const char* server, const char* database, const char* table, double from, double to),            \
    (server, database, table, from, to))                                                                               \
  X(GetRecordDate, double, (const char* server, const char* database, const char* table, int index),                   \
    (server, database, table, index))                                                                                  \
  X(GetRecord, int,                                                                                                    \
    (const char* server, const char* database, const char* table, double date, double* values, int count),             \
    (server, database, table, date, values, count))                                                                    \
  X(SetRecord, int,                                                                                                    \
    (const char* server, const char* database, const char* table, double date, double* values, int count),             \
    (server, database, table, date, values, count))                                                                    \
  X(CreateRecord, int, (const char* server, const char* database, const char* table, double date),                     \
    (server, database, table, date))                                                                                   \
  X(DeleteRecord, int, (const char* server, const char* database, const char* table, double date),                     \
    (server, database, table, date))                                                                                   \
  X(NumComments, int, (const char* server, const char* database, const char* table), (server, database, table))        \
  X(MaxCommentText, int, (const char* server, const char* database, const char* table), (server, database, table))     \
  X(GetCommentName, int,                                                                                               \
    (const char* server, const char* database, const char* table, int index, char* name, int size),                    \
    (server, database, table, index, name, size))                                                                      \
  X(GetCommentText, int,                                                                                               \
    (const char* server, const char* database, const char* series, const char* comment, char* text, int size),         \
    (server, database, series, comment, text, size))                                                                   \
  X(SetCommentText, int,                                                                                               \
    (const char* server, const char* database, const char* series, const char* comment, const char* text, int unused), \
    (server, database, series, comment, text, unused))                                                                 \
  X(GetComments, int,                                                                                                  \
    (const char* server, const char* database, const char* seriesList, const char* commentList, char* text, int size), \
    (server, database, seriesList, commentList, text, size))                                                           \
  X(SetComments, int,                                                                                                  \
    (const char* server, const char* database, const char* seriesList, const char* commentList, const char* text,      \
     int unused),                                                                                                      \
    (server, database, seriesList, commentList, text, unused))

// Expands to nothing, so an entry routed here drops out of the expansion; being variadic, it
// swallows the four arguments of any entry without naming them.
#define NV_DRIVER_SKIP(...)

// The list's signatures are those the drivers export.
#define NV_DRIVER_SAME_SIGNATURE(name, Result, params, args) \
  static_assert(std::is_same_v<Result(*) params, decltype(&::name)>, #name);
// Checks every X and MODULE entry at compile time. Result(*) params forms a pointer type, such as
// int(*)(const char* server) for OpenServer, and decltype(&::name) takes the type of the global
// declaration. Any difference in result or parameter types stops the build, with the stringized
// entry name as the message; parameter names such as unused do not count. The SERVER entries are
// skipped, so the three server functions are not checked here. &::name must name a single,
// unoverloaded function, or decltype cannot apply.
NV_DRIVER_INTERFACE(NV_DRIVER_SAME_SIGNATURE, NV_DRIVER_SAME_SIGNATURE, NV_DRIVER_SKIP)
#undef NV_DRIVER_SAME_SIGNATURE
