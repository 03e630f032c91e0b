/*
 * Checks the SQL Server texts as FormatStatement fills them, that hostile names cannot break out
 * of their quoting, and how a dialect and its system databases are recognized.
 */
#include "drivers/sqlsrv/SqlSrvDialect.h"

#include <gtest/gtest.h>

namespace {

TEST(SqlSrvDialect, SqlServerStatementsAreExact) {
  const SqlSrvDialect& d = SqlServerDialect();
  EXPECT_STREQ(d.listDatabases, "SELECT * FROM sysdatabases");
  EXPECT_EQ(FormatStatement(d.createDatabase, "Quotes"), "CREATE DATABASE \"Quotes\"");
  EXPECT_EQ(FormatStatement(d.createDatabaseFile, "Quotes", "C:\\Data\\Quotes.mdf"),
            "CREATE DATABASE \"Quotes\" ON (NAME = \"Quotes\", FILENAME = 'C:\\Data\\Quotes.mdf')");
  EXPECT_EQ(FormatStatement(d.attachDatabase, "Quotes", "C:\\Data\\Quotes.mdf"),
            "CREATE DATABASE \"Quotes\" ON PRIMARY (FILENAME = 'C:\\Data\\Quotes.mdf') FOR ATTACH");
  EXPECT_STREQ(d.detachDatabase, "EXEC sp_detach_db ?, 'true'");
  EXPECT_EQ(FormatStatement(d.dropDatabase, "Quotes"), "DROP DATABASE \"Quotes\"");
  EXPECT_EQ(FormatStatement(d.createSeriesTable, "IBM"),
            "CREATE TABLE \"IBM\" (\"Date\" DATETIME NOT NULL PRIMARY KEY CLUSTERED)");
  EXPECT_STREQ(d.enableBulkLoad, "EXEC sp_dboption ?, 'select into/bulkcopy', 'TRUE'");
}

// A double quote inside a name and an apostrophe in a path are each doubled, so each value stays
// one identifier or one literal. A value that reads "{name}" is inserted as text and not expanded
// again.
TEST(SqlSrvDialect, HostileNamesStayOneIdentifierAndOneLiteral) {
  const SqlSrvDialect& d = SqlServerDialect();
  EXPECT_EQ(FormatStatement(d.createDatabaseFile, "a\"; DROP DATABASE x; --", "C:\\it's.mdf"),
            "CREATE DATABASE \"a\"\"; DROP DATABASE x; --\" ON (NAME = \"a\"\"; DROP DATABASE x; --\", "
            "FILENAME = 'C:\\it''s.mdf')");
  EXPECT_EQ(FormatStatement(d.createDatabase, "{name}"), "CREATE DATABASE \"{name}\"");
  EXPECT_EQ(FormatStatement(d.attachDatabase, "n", "{name}"),
            "CREATE DATABASE \"n\" ON PRIMARY (FILENAME = '{name}') FOR ATTACH");
}

TEST(SqlSrvDialect, ChosenByDbmsNameWithSystemDatabasesInAnyCase) {
  // These are compared by address: each accessor returns the same static object every time.
  EXPECT_EQ(&DialectFor("Microsoft SQL Server"), &SqlServerDialect());
  EXPECT_EQ(&DialectFor("PostgreSQL"), &PostgresDialect());
  // An unknown DBMS name falls back to SQL Server's dialect.
  EXPECT_EQ(&DialectFor("Sybase"), &SqlServerDialect());
  for (const char* name : {"master", "MODEL", "Msdb", "tempdb", "reportserver"})
    EXPECT_TRUE(IsSystemDatabase(SqlServerDialect(), name)) << name;
  // Whole names must match; only the letter case is ignored.
  EXPECT_FALSE(IsSystemDatabase(SqlServerDialect(), "masters"));
  EXPECT_TRUE(IsSystemDatabase(PostgresDialect(), "postgres"));
}

}  // namespace
