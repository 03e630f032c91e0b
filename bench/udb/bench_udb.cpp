// Reads a table of 100000 records by 5 value columns through Udb.so's driver interface (GetDates and
// GetColumn over the whole table, then a GetRecord loop) on the local PostgreSQL cluster, and the same
// rows with a plain multi-row ODBC fetch on the same database in the same run. Prints the times and
// the ratio (aim: within 1.5x of the plain fetch). The table is filled with a plain parameter-array
// insert: Udb.so has no block write.
//
// Usage: bench_udb   (run from the build's bin folder; needs tools/start-postgres.sh)
#include <dlfcn.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/BenchSupport.h"
#include "drivers/framework/core/NvDriverApi.h"
#include "libs/dtmgr/NvPrompts.h"
#include "platform/odbc/OdbcCatalog.h"
#include "platform/odbc/OdbcStatement.h"
#include "platform/registry/Profile.h"
#include "tests/support/OdbcTestBackends.h"

namespace {

// Rows written to both tables; also the capacity handed to GetDates and GetColumn, so each whole
// column is read in one call.
constexpr int kRows = 100000;
// Value column names in the order they are added to both tables and read back; kValueColumns must
// equal their count, since the loops index this array up to it.
constexpr const char* kColumns[] = {"Open", "High", "Low", "Close", "Volume"};
constexpr int kValueColumns = 5;
constexpr const char* kServer = "Udb";

// Resolves a driver export by name through bench::Bind with "Udb.so" as the module name; F is the
// export's function pointer type.
template <class F>
F Bind(void* module, const char* name) {
  return bench::Bind<F>(module, "Udb.so", name);
}

using bench::Require;
using bench::Seconds;

}  // namespace

int main() {
  // The folder name carries the process id, so runs side by side keep separate registry and ini
  // files; it is removed at the end.
  const auto folder = std::filesystem::temp_directory_path() / ("bench_udb_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // Both variables are set before the first registry call below.
  setenv("NV_REGISTRY_PATH", (folder / "bench_registry.db").c_str(), 1);
  setenv("ODBCINI", (folder / "odbc.ini").c_str(), 1);
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers");
  SetProfileName("Udb");
  WriteProfileString("Connection", "Server", "127.0.0.1");
  WriteProfileString("Connection", "Login", "nvtest");
  WriteProfileString("Connection", "Password", "nvtest");
  // Only the fifth slot of the provider is set, to bench::AnswerTestLogin; the other slots stay
  // null.
  const NvPromptProvider prompts{nullptr, nullptr, nullptr, nullptr, bench::AnswerTestLogin, nullptr};
  NvSetPromptProvider(&prompts);

  // The relative path is made absolute against the current directory, so the program must start in
  // the folder that holds DataDrv; RTLD_LOCAL keeps the driver's symbols out of the global
  // namespace.
  void* module = dlopen(std::filesystem::absolute("DataDrv/Udb.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  Require(module, "load DataDrv/Udb.so");
  // Each pointer takes its type from the declaration in NvDriverApi.h, so a call with wrong
  // arguments fails to compile.
  auto openServer = Bind<decltype(&OpenServer)>(module, "OpenServer");
  auto createDatabase = Bind<decltype(&CreateDatabase)>(module, "CreateDatabase");
  auto deleteDatabase = Bind<decltype(&DeleteDatabase)>(module, "DeleteDatabase");
  auto openDatabase = Bind<decltype(&OpenDatabase)>(module, "OpenDatabase");
  auto createTable = Bind<decltype(&CreateTable)>(module, "CreateTable");
  auto openTable = Bind<decltype(&OpenTable)>(module, "OpenTable");
  auto closeTable = Bind<decltype(&CloseTable)>(module, "CloseTable");
  auto getDates = Bind<decltype(&GetDates)>(module, "GetDates");
  auto getColumn = Bind<decltype(&GetColumn)>(module, "GetColumn");
  auto getRecord = Bind<decltype(&GetRecord)>(module, "GetRecord");
  auto firstDate = Bind<decltype(&FirstDateTime)>(module, "FirstDateTime");
  auto lastDate = Bind<decltype(&LastDateTime)>(module, "LastDateTime");

  // At most seven digits of the process id, e.g. pid 123456789 gives "B3456789".
  const std::string db = "B" + std::to_string(getpid() % 10000000);
  Require(openServer(kServer) == 1, "OpenServer");
  Require(createDatabase(kServer, db.c_str()) == 1 && openDatabase(kServer, db.c_str()) == 1, "CreateDatabase");
  // CreateTable makes the "DRIVER" table; its value columns are added afterwards through the plain
  // connection.
  Require(createTable(kServer, db.c_str(), "DRIVER") == 1, "CreateTable");

  // The same rows in the driver's table and in a plain one, by plain parameter-array inserts.
  std::vector<double> block(std::size_t(kRows) * (kValueColumns + 1));
  // Column-major layout: column 0 holds dates 30000 + r and column c holds r * 0.25 + c at offset
  // c * kRows + r, e.g. r = 2, c = 3 puts 3.5 at index 300002.
  for (int r = 0; r < kRows; ++r) {
    block[std::size_t(r)] = 30000 + r;
    for (int c = 1; c <= kValueColumns; ++c) block[std::size_t(c) * kRows + std::size_t(r)] = r * 0.25 + c;
  }
  // One plain ODBC connection serves the schema changes, the inserts into both tables and the
  // timed plain fetch.
  odbc::Connection plain;
  plain.Open(odbc::test::PostgresConnectString(db));
  std::string create = "CREATE TABLE \"PLAIN\" (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY", names = "\"Date\"",
              marks = "?";
  // kinds and columns grow in step: entry i gives the type and the start in block of column i, the
  // Date first.
  std::vector<odbc::Kind> kinds{odbc::Kind::Date};
  std::vector<const double*> columns{block.data()};
  for (int c = 0; c < kValueColumns; ++c) {
    create += std::string(",") + odbc::QuoteName(kColumns[c]) + " FLOAT(25)";
    // The driver's table gets the same FLOAT(25) columns as PLAIN, in the same order.
    plain.Execute("ALTER TABLE \"DRIVER\" ADD " + odbc::QuoteName(kColumns[c]) + " FLOAT(25)");
    names += std::string(",") + odbc::QuoteName(kColumns[c]);
    marks += ",?";
    kinds.push_back(odbc::Kind::Double);
    columns.push_back(block.data() + std::size_t(c + 1) * kRows);
  }
  plain.Execute(create + ")");
  // Both tables get the same array insert of all kRows rows, one transaction per table, so both
  // reads see identical data.
  for (const char* table : {"\"PLAIN\"", "\"DRIVER\""}) {
    odbc::Transaction transaction(plain);
    odbc::Statement(plain).ExecuteArray(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")",
                                        kinds, columns, kRows);
    transaction.Commit();
  }
  // The table is closed and reopened through the driver after the plain connection altered and
  // filled it.
  closeTable(kServer, db.c_str(), "DRIVER");
  Require(openTable(kServer, db.c_str(), "DRIVER") == 1, "OpenTable");

  // Reads: dates and whole columns through the driver, a GetRecord loop, and a plain fetch.
  std::vector<double> dates(kRows), values(kRows), record(kValueColumns);
  // The timed driver read includes the first and last date lookups, one GetDates and one GetColumn
  // per value column; every column reuses the values buffer.
  const double driverRead = Seconds([&] {
    const double first = firstDate(kServer, db.c_str(), "DRIVER"), last = lastDate(kServer, db.c_str(), "DRIVER");
    Require(getDates(kServer, db.c_str(), "DRIVER", first, last, dates.data(), kRows) == 1, "GetDates");
    for (const char* column : kColumns)
      Require(getColumn(kServer, db.c_str(), "DRIVER", column, first, last, values.data(), kRows) == 1, "GetColumn");
  });
  // values holds only the last column read, Volume: row 99999 gives 99999 * 0.25 + 5 = 25004.75.
  Require(values[kRows - 1] == (kRows - 1) * 0.25 + kValueColumns, "the last value read back");
  // One GetRecord per date in the dates buffer, so this loop relies on the GetDates call in the
  // driver read above.
  const double recordRead = Seconds([&] {
    for (int r = 0; r < kRows; ++r)
      Require(getRecord(kServer, db.c_str(), "DRIVER", dates[std::size_t(r)], record.data(), kValueColumns) == 1,
              "GetRecord");
  });
  // The plain fetch sorts by Date and reads all rows with the same kinds as the insert.
  const double plainRead = Seconds([&] {
    odbc::Statement statement(plain);
    statement.Execute("SELECT * FROM \"PLAIN\" ORDER BY \"Date\"");
    auto read = statement.FetchColumns(kinds, kRows);
    Require(read[0].size() == std::size_t(kRows), "plain fetch");
  });
  // The plain connection is closed before DeleteDatabase, and the driver is unloaded before its
  // prompt provider is cleared.
  plain.Close();
  deleteDatabase(kServer, db.c_str());
  dlclose(module);
  NvSetPromptProvider(nullptr);
  std::filesystem::remove_all(folder);

  std::printf("rows %d x %d columns on PostgreSQL through Udb.so\n", kRows, kValueColumns);
  // A ratio above 1 means the driver read took longer than the plain fetch.
  std::printf("read:  GetDates + GetColumn %.3f s, plain multi-row fetch %.3f s, ratio %.2f (aim <= 1.5)\n", driverRead,
              plainRead, driverRead / plainRead);
  std::printf("read:  GetRecord loop %.3f s, ratio to the plain fetch %.2f\n", recordRead, recordRead / plainRead);
  return 0;
}
