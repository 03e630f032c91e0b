/*
 * Checks three things: values cannot add attributes to a connection string, password attributes
 * are stripped however they are spelled or spaced, and the PostgreSQL statements quote names that
 * hold quotes, semicolons or placeholder marks.
 */
#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/framework/odbc/NvDatabaseStatements.h"

#include <gtest/gtest.h>

namespace {

TEST(NvConnectString, AttributesCannotBeExtendedByTheirValues) {
  EXPECT_EQ(ConnectAttribute("UID", "sa"), ";UID=sa");
  EXPECT_EQ(ConnectAttribute("PWD", ""), ";PWD=");
  // The ';' forces braces, so UID=evil stays part of the DATABASE value.
  EXPECT_EQ(ConnectAttribute("DATABASE", "x;UID=evil"), ";DATABASE={x;UID=evil}");
  // '=' and quote characters end nothing, so the value stays unbraced.
  EXPECT_EQ(ConnectAttribute("DATABASE", "a=b\"c'd"), ";DATABASE=a=b\"c'd");
  EXPECT_FALSE(IsPlainConnectValue("x;y"));
  EXPECT_FALSE(IsPlainConnectValue("{x}"));
  EXPECT_EQ(ConnectAttribute("PWD", "a}b"), ";PWD={a}}b}");
  EXPECT_EQ(ConnectAttribute("SERVER", " padded "), ";SERVER={ padded }");
  EXPECT_EQ(ConnectAttribute("PWD", "secret\r\n"), ";PWD={secret\r\n}");
}

TEST(NvConnectString, KeptStringsCarryNoPassword) {
  EXPECT_EQ(WithoutPassword("DRIVER={FreeTDS};SERVER=db1;UID=sa;PWD=secret"), "DRIVER={FreeTDS};SERVER=db1;UID=sa");
  // The braced value holds a ';' and a doubled '}', so the whole first attribute is one PWD; both
  // password keys match despite their case.
  EXPECT_EQ(WithoutPassword("pwd={se;cr}}et};Server=x;Password=y"), "Server=x");
  EXPECT_EQ(WithoutPassword("DSN=a;UID={pwd=1}"), "DSN=a;UID={pwd=1}");
  // Line breaks and tabs around a key are trimmed before it is compared.
  EXPECT_EQ(WithoutPassword("Server=x;\r\n PWD=y;\tPassword =z"), "Server=x");
  EXPECT_EQ(WithoutPassword(""), "");
}

TEST(NvDatabaseStatements, PostgresStatementsQuoteHostileNames) {
  const NvDatabaseStatements& pg = PostgresDatabaseStatements();
  EXPECT_STREQ(pg.listDatabases, "SELECT datname AS name FROM pg_database WHERE NOT datistemplate");
  EXPECT_EQ(FormatStatement(pg.createDatabase, "Q\"; DROP DATABASE x; --"),
            "CREATE DATABASE \"Q\"\"; DROP DATABASE x; --\"");
  // A name that is itself {name} is not expanded again.
  EXPECT_EQ(FormatStatement(pg.dropDatabase, "{name}"), "DROP DATABASE \"{name}\"");
  EXPECT_TRUE(IsSystemDatabase(pg.systemDatabases, "Postgres"));
  EXPECT_FALSE(IsSystemDatabase(pg.systemDatabases, "postgres2"));
}

}  // namespace
