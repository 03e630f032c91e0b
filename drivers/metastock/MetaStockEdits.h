// How the MetaStock driver reaches a folder's securities by the caller's names, and its edits of
// them. Every edit is checked first: the folder may be written, and its files can hold the result.
// A refusal is logged (no error text reaches the user) and answers 0, or -1 where noted.
#pragma once

#include "drivers/metastock/NvMetaStockServer.h"

// ---- Lookups: null for a null or unknown name ----
NvMetaStockDatabase* FindFolder(const char* database);
NvMetaStockTable* FindSecurity(const char* database, const char* table);
// The security with its data read.
NvMetaStockTable* LoadedTable(const char* database, const char* table);
// How many values a read or write of [from, to] may take: no more than the range has records.
int RangeCount(NvMetaStockTable& table, double from, double to, int count);

// ---- Edit checks ----
// The folder when the driver may write it, else null (logged).
NvMetaStockDatabase* WritableDatabase(const char* database, const char* table);
// The loaded table, as another program may have left it on disk, when it may be edited; else
// null (logged).
NvMetaStockTable* EditableTable(const char* database, const char* table);

// ---- Edits ----
// -1 for an unknown folder.
int CreateSecurity(const char* database, const char* table);
int DeleteSecurity(const char* database, const char* table);
// Refused when the data file could not count the records that result.
int SetSecurityDates(const char* database, const char* table, double from, double to, double* dates, int count);
// Refused when a value lies outside what the data file holds.
int SetSecurityColumn(const char* database, const char* table, const char* column, double from, double to,
                      double* values, int count);
int SetSecurityRecord(const char* database, const char* table, double date, double* values, int count);
// -1 when refused.
int CreateSecurityRecord(const char* database, const char* table, double date);
