// Every statement of the Oracle driver, in Oracle's form and in the form a PostgreSQL server takes,
// chosen by the DBMS name a connection reports. Marks in the texts: {table}, {date}, {column},
// {index} and {key} stand for identifiers (quoted, quotes doubled), {set} for a list of
// "column"=? assignments, {width} for a number; every '?' is a bound value (dates as timestamps,
// numbers as doubles, texts as strings). The rows of a series table are read, counted and deleted
// by range only, so that a whole table is the range of the calendar and rows dated outside it
// stay out of every statement.
#pragma once

#include <string>
#include <utility>
#include <vector>

struct OracleDialect {
  const char* dbmsName;
  // The schema's tables: one row each, the column TABLE_NAME holding the name.
  const char* listTables;
  const char* createSeriesTable;  // with its date column "Date"
  const char* dropTable;
  const char* createDateIndex;
  const char* selectAll;      // the columns of a table and its rows
  const char* selectColumns;  // the columns of a table (rows may come too)
  const char* selectRange;    // the rows of [?, ?] in date order
  const char* selectByDate;   // the row of one date
  const char* countRange;
  const char* countOutside;  // the rows dated before the first ?, after the second, or not at all
  const char* deleteRange;
  const char* insertDate;
  const char* deleteDate;
  const char* updateByDate;
  const char* addValueColumn;
  const char* dropColumn;
  // The comments table: a key column and one text column per comment.
  const char* createComments;
  const char* addCommentColumn;
  const char* insertRow;
  const char* deleteRow;
  const char* selectText;
  const char* updateText;
};

const OracleDialect& OracleServerDialect();
const OracleDialect& PostgresDialect();
// The dialect of the DBMS name; Oracle's for any name it does not know.
const OracleDialect& DialectFor(const std::string& dbmsName);

// A mark of a statement text and what fills it.
struct StatementMark {
  const char* mark;
  std::string value;
};
// text with its marks filled: identifier marks quoted, {set} and {width} as given.
std::string FillStatement(const char* text, const std::vector<StatementMark>& marks);
// "\"a\"=?, \"b\"=?" for the columns.
std::string SetClause(const std::vector<std::string>& columns);
