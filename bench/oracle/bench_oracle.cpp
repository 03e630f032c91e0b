// Reads a table of 100000 records by 5 value columns through Oracle.so's driver interface
// (FirstDateTime, LastDateTime, GetDates and five GetColumn over the whole table, the table closed
// before each reading) on the local PostgreSQL cluster, and the same rows with one plain multi-row
// ODBC fetch on the same database in the same run. The readings alternate three times; the best times and
// their ratio are printed (aim: within 2x of the plain fetch). The rows are written with a plain
// parameter-array insert.
//
// Usage: bench_oracle   (run from the build's bin folder; needs tools/start-postgres.sh)
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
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

constexpr int kRows = 100000;
constexpr const char* kColumns[] = {"Open", "High", "Low", "Close", "Volume"};
constexpr int kValueColumns = 5;
constexpr const char* kServer = "Oracle";

template <class F>
F Bind(void* module, const char* name) {
  return bench::Bind<F>(module, "Oracle.so", name);
}

using bench::Require;
using bench::Seconds;

}  // namespace

int main() {
  const auto folder = std::filesystem::temp_directory_path() / ("bench_oracle_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  const std::string db = "orabench" + std::to_string(getpid());
  const std::string alias = "BENCH";
  std::ofstream(folder / "tnsnames.ora") << alias
                                         << " =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = 127.0.0.1)"
                                         << "(PORT = 5432))\n    (CONNECT_DATA = (SERVICE_NAME = " << db << "))\n  )\n";
  setenv("NV_REGISTRY_PATH", (folder / "bench_registry.db").c_str(), 1);
  setenv("TNS_ADMIN", folder.c_str(), 1);
  SetRegistryKey("Norvale\\Tessel Server\\Version 1.0\\DB Drivers");
  SetProfileName("Oracle");
  WriteProfileString("Connection", "Driver", "PostgreSQL Unicode");
  const NvPromptProvider prompts{nullptr, nullptr, nullptr, nullptr, bench::AnswerTestLogin, nullptr};
  NvSetPromptProvider(&prompts);
  odbc::test::ExecuteOnCluster("CREATE DATABASE " + odbc::QuoteName(db));

  void* module = dlopen(std::filesystem::absolute("DataDrv/Oracle.so").c_str(), RTLD_NOW | RTLD_LOCAL);
  Require(module, "load DataDrv/Oracle.so");
  auto openServer = Bind<decltype(&OpenServer)>(module, "OpenServer");
  auto openDatabase = Bind<decltype(&OpenDatabase)>(module, "OpenDatabase");
  auto closeDatabase = Bind<decltype(&CloseDatabase)>(module, "CloseDatabase");
  auto createTable = Bind<decltype(&CreateTable)>(module, "CreateTable");
  auto openTable = Bind<decltype(&OpenTable)>(module, "OpenTable");
  auto closeTable = Bind<decltype(&CloseTable)>(module, "CloseTable");
  auto getDates = Bind<decltype(&GetDates)>(module, "GetDates");
  auto getColumn = Bind<decltype(&GetColumn)>(module, "GetColumn");
  auto firstDate = Bind<decltype(&FirstDateTime)>(module, "FirstDateTime");
  auto lastDate = Bind<decltype(&LastDateTime)>(module, "LastDateTime");
  const char* d = alias.c_str();
  Require(openServer(kServer) == 1 && openDatabase(kServer, d) == 1, "OpenDatabase");
  Require(createTable(kServer, d, "DRIVER") == 1, "CreateTable");

  // The same rows in the driver's table and in a plain one, by plain parameter-array inserts.
  std::vector<double> block(std::size_t(kRows) * (kValueColumns + 1));
  for (int r = 0; r < kRows; ++r) {
    block[std::size_t(r)] = 30000 + r;
    for (int c = 1; c <= kValueColumns; ++c) block[std::size_t(c) * kRows + std::size_t(r)] = r * 0.25 + c;
  }
  odbc::Connection plain;
  plain.Open(odbc::test::PostgresConnectString(db));
  std::string create = "CREATE TABLE \"PLAIN\" (\"Date\" TIMESTAMP NOT NULL PRIMARY KEY", names = "\"Date\"",
              marks = "?";
  std::vector<odbc::Kind> kinds{odbc::Kind::Date};
  std::vector<const double*> columns{block.data()};
  for (int c = 0; c < kValueColumns; ++c) {
    create += std::string(",") + odbc::QuoteName(kColumns[c]) + " FLOAT(25)";
    plain.Execute("ALTER TABLE \"DRIVER\" ADD " + odbc::QuoteName(kColumns[c]) + " FLOAT(25)");
    names += std::string(",") + odbc::QuoteName(kColumns[c]);
    marks += ",?";
    kinds.push_back(odbc::Kind::Double);
    columns.push_back(block.data() + std::size_t(c + 1) * kRows);
  }
  plain.Execute(create + ")");
  for (const char* table : {"\"PLAIN\"", "\"DRIVER\""}) {
    odbc::Transaction transaction(plain);
    odbc::Statement(plain).ExecuteArray(std::string("INSERT INTO ") + table + " (" + names + ") VALUES (" + marks + ")",
                                        kinds, columns, kRows);
    transaction.Commit();
  }

  std::vector<double> dates(kRows), values(kRows);
  const auto driverReading = [&] {
    closeTable(kServer, d, "DRIVER");  // nothing cached from the run before
    Require(openTable(kServer, d, "DRIVER") == 1, "OpenTable");
    const double first = firstDate(kServer, d, "DRIVER"), last = lastDate(kServer, d, "DRIVER");
    Require(getDates(kServer, d, "DRIVER", first, last, dates.data(), kRows) == 1, "GetDates");
    for (const char* column : kColumns)
      Require(getColumn(kServer, d, "DRIVER", column, first, last, values.data(), kRows) == 1, "GetColumn");
  };
  const auto plainReading = [&] {
    odbc::Statement statement(plain);
    statement.Execute("SELECT * FROM \"PLAIN\" ORDER BY \"Date\"");
    Require(statement.FetchColumns(kinds, kRows)[0].size() == std::size_t(kRows), "plain fetch");
  };
  // The two readings alternate, so that both meet the same load of the machine.
  double driverRead = 1e30, plainRead = 1e30;
  for (int run = 0; run < 3; ++run) {
    driverRead = std::min(driverRead, Seconds(driverReading));
    plainRead = std::min(plainRead, Seconds(plainReading));
  }
  Require(dates[kRows - 1] == 30000 + kRows - 1 && values[kRows - 1] == (kRows - 1) * 0.25 + kValueColumns,
          "the last row read back");
  plain.Close();
  closeDatabase(kServer, d);
  dlclose(module);
  NvSetPromptProvider(nullptr);
  odbc::test::ExecuteOnCluster("DROP DATABASE " + odbc::QuoteName(db) + " WITH (FORCE)");
  std::filesystem::remove_all(folder);

  std::printf("rows %d x %d columns on PostgreSQL through Oracle.so (best of 3)\n", kRows, kValueColumns);
  std::printf(
      "read:  FirstDateTime + LastDateTime + GetDates + 5 GetColumn %.3f s, plain multi-row fetch %.3f s, "
      "ratio %.2f (aim <= 2)\n",
      driverRead, plainRead, driverRead / plainRead);
  return 0;
}
