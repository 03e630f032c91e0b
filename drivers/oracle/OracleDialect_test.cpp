/*
 * Checks the dialect tables against fully filled texts. Every Oracle statement is compared whole
 * after FillStatement and SetClause fill its marks, and the PostgreSQL dialect is checked only
 * where it differs: column types, the schema it lists, and reading columns without rows.
 * DialectFor's choice by name is checked too, along with names that hold quotes or marks staying
 * one quoted identifier.
 */
#include "drivers/oracle/OracleDialect.h"

#include <gtest/gtest.h>

namespace {

// The marks of a series table "IBM" with date column "Date". A mark the text lacks is ignored, as
// dropTable shows by filling to "DROP TABLE \"IBM\"" with {date} given.
const std::vector<StatementMark> kSeries{{"{table}", "IBM"}, {"{date}", "Date"}};

TEST(OracleDialect, OracleStatementsAreExactInTheirBoundForm) {
  const OracleDialect& d = OracleServerDialect();
  // Each pair is a filled statement and its exact text. Marks may come in any order
  // (createDateIndex gives {index} first, selectText {column} first), and listTables has no marks,
  // so it is compared as stored.
  const std::pair<std::string, std::string> cases[] = {
      {d.listTables, "SELECT TABLE_NAME FROM USER_TABLES"},
      {FillStatement(d.createSeriesTable, kSeries),
       "CREATE TABLE \"IBM\" (\"Date\" DATE NOT NULL PRIMARY KEY) ORGANIZATION INDEX"},
      {FillStatement(d.dropTable, kSeries), "DROP TABLE \"IBM\""},
      {FillStatement(d.createDateIndex, {{"{index}", "Date_42"}, {"{table}", "IBM"}, {"{date}", "Date"}}),
       "CREATE UNIQUE INDEX \"Date_42\" ON \"IBM\" (\"Date\")"},
      {FillStatement(d.selectAll, kSeries), "SELECT * FROM \"IBM\""},
      {FillStatement(d.selectColumns, kSeries), "SELECT * FROM \"IBM\""},
      {FillStatement(d.selectRange, kSeries),
       "SELECT * FROM \"IBM\" WHERE \"Date\" >= ? AND \"Date\" <= ? ORDER BY \"Date\" ASC"},
      {FillStatement(d.selectByDate, kSeries), "SELECT * FROM \"IBM\" WHERE \"Date\"= ?"},
      {FillStatement(d.countRange, kSeries), "SELECT COUNT(*) FROM \"IBM\" WHERE \"Date\" >= ? AND \"Date\" <= ?"},
      {FillStatement(d.countOutside, kSeries),
       "SELECT COUNT(*) FROM \"IBM\" WHERE \"Date\" IS NULL OR \"Date\" < ? OR \"Date\" > ?"},
      {FillStatement(d.deleteRange, kSeries), "DELETE FROM \"IBM\" WHERE \"Date\" >= ? AND \"Date\" <= ?"},
      {FillStatement(d.insertDate, kSeries), "INSERT INTO \"IBM\" (\"Date\") VALUES (?)"},
      {FillStatement(d.deleteDate, kSeries), "DELETE FROM \"IBM\" WHERE \"Date\"=?"},
      {FillStatement(d.updateByDate, {{"{table}", "IBM"}, {"{set}", SetClause({"Open", "Close"})}, {"{date}", "Date"}}),
       "UPDATE \"IBM\" SET \"Open\"=?, \"Close\"=? WHERE \"Date\"=?"},
      {FillStatement(d.addValueColumn, {{"{table}", "IBM"}, {"{column}", "Close"}}),
       "ALTER TABLE \"IBM\" ADD \"Close\" FLOAT(25)"},
      {FillStatement(d.dropColumn, {{"{table}", "IBM"}, {"{column}", "Close"}}),
       "ALTER TABLE \"IBM\" DROP COLUMN \"Close\""},
      {FillStatement(d.createComments, {{"{table}", "TimeSeriesComments"}, {"{key}", "RowName"}, {"{width}", "255"}}),
       "CREATE TABLE \"TimeSeriesComments\" (\"RowName\" VARCHAR2(255) NOT NULL PRIMARY KEY)"},
      {FillStatement(d.addCommentColumn, {{"{table}", "C"}, {"{column}", "Symbol"}, {"{width}", "255"}}),
       "ALTER TABLE \"C\" ADD \"Symbol\" VARCHAR2(255)"},
      {FillStatement(d.insertRow, {{"{table}", "C"}, {"{key}", "RowName"}}),
       "INSERT INTO \"C\" (\"RowName\") VALUES (?)"},
      {FillStatement(d.deleteRow, {{"{table}", "C"}, {"{key}", "RowName"}}), "DELETE FROM \"C\" WHERE \"RowName\"=?"},
      {FillStatement(d.selectText, {{"{column}", "Symbol"}, {"{table}", "C"}, {"{key}", "RowName"}}),
       "SELECT \"Symbol\" FROM \"C\" WHERE \"RowName\"=?"},
      {FillStatement(d.updateText, {{"{table}", "C"}, {"{column}", "Symbol"}, {"{key}", "RowName"}}),
       "UPDATE \"C\" SET \"Symbol\"=? WHERE \"RowName\"=?"},
  };
  // EXPECT_EQ keeps going after a mismatch, so one run reports every statement that differs.
  for (const auto& [sql, expected] : cases) EXPECT_EQ(sql, expected);
}

TEST(OracleDialect, PostgresSpeaksItsOwnTypesAndListsTheCurrentSchema) {
  const OracleDialect& d = PostgresDialect();
  EXPECT_EQ(FillStatement(d.createSeriesTable, kSeries),
            "CREATE TABLE \"IBM\" (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY)");
  EXPECT_EQ(FillStatement(d.createComments, {{"{table}", "C"}, {"{key}", "RowName"}, {"{width}", "255"}}),
            "CREATE TABLE \"C\" (\"RowName\" VARCHAR(255) NOT NULL PRIMARY KEY)");
  EXPECT_EQ(FillStatement(d.addCommentColumn, {{"{table}", "C"}, {"{column}", "S"}, {"{width}", "255"}}),
            "ALTER TABLE \"C\" ADD \"S\" VARCHAR(255)");
  // PostgreSQL's selectColumns adds LIMIT 0, so the column names arrive without rows; Oracle's
  // form reads the whole table.
  EXPECT_EQ(FillStatement(d.selectColumns, kSeries), "SELECT * FROM \"IBM\" LIMIT 0");
  EXPECT_NE(std::string(d.listTables).find("current_schema()"), std::string::npos);
  // STREQ compares contents, so this holds whether the dialects share one string or keep two equal
  // ones.
  EXPECT_STREQ(d.insertDate, OracleServerDialect().insertDate) << "the rest is alike";
  // DialectFor returns the very objects of the accessors, compared by address; any unknown name,
  // "Anything else" here, falls back to Oracle.
  EXPECT_EQ(&DialectFor("PostgreSQL"), &PostgresDialect());
  EXPECT_EQ(&DialectFor("Oracle"), &OracleServerDialect());
  EXPECT_EQ(&DialectFor("Anything else"), &OracleServerDialect());
}

TEST(OracleDialect, NamesStayOneIdentifierEvenWhenTheyHoldQuotesOrMarks) {
  // The table name holds a quote and the text "{date}". The quote is doubled and the mark inside
  // the name is not filled again, so only the real {date} mark becomes "D".
  EXPECT_EQ(FillStatement(OracleServerDialect().selectByDate, {{"{table}", "a\"b{date}"}, {"{date}", "D"}}),
            "SELECT * FROM \"a\"\"b{date}\" WHERE \"D\"= ?");
  // The quote inside the column name is doubled, so the semicolons and "--" stay inside one quoted
  // identifier.
  EXPECT_EQ(SetClause({"x\"; DROP TABLE y; --"}), "\"x\"\"; DROP TABLE y; --\"=?");
}

}  // namespace
