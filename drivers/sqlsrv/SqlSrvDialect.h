// The statements that only SQL Server speaks, and their PostgreSQL equivalents, chosen by the DBMS
// name a connection reports. In the texts {name} stands for a quoted identifier and {file} for a
// quoted string literal (quotes doubled); a '?' is a parameter bound to the database name. A null
// text means the server has no such statement. The PostgreSQL database statements are the framework's.
#pragma once

#include "drivers/framework/odbc/NvDatabaseStatements.h"

#include <string>
#include <vector>

struct SqlSrvDialect {
  const char* dbmsName;
  const char* listDatabases;                 // one row per database; the column "name" holds its name
  std::vector<std::string> systemDatabases;  // never listed (compared without regard to case)
  const char* createDatabase;
  const char* createDatabaseFile;  // null: databases have no files; the plain create serves
  const char* attachDatabase;      // null: a file cannot be attached
  const char* detachDatabase;      // null: detaching only forgets the database
  const char* dropDatabase;
  const char* createSeriesTable;
  const char* enableBulkLoad;  // null: nothing to switch on
};

// The dialect of the DBMS name; SQL Server's for any name it does not know.
const SqlSrvDialect& DialectFor(const std::string& dbmsName);
const SqlSrvDialect& SqlServerDialect();
const SqlSrvDialect& PostgresDialect();

// True when the dialect keeps that database for itself.
bool IsSystemDatabase(const SqlSrvDialect& dialect, const std::string& name);
