// A conformance suite that any driver module can be run through: every result code and buffer rule
// of the driver interface, exercised through the data manager on a module loaded from a folder
// below the program folder by dlopen.
//
// To run a driver through it, write a FixtureProvider that prepares a server, database and table
// holding StandardSeries() (through the interface itself, or by naming data the driver already
// serves), and instantiate the suite in a test built with nv_add_conformance_test:
//
//   INSTANTIATE_TEST_SUITE_P(MyDrv, DriverConformance, ::testing::Values(DriverUnderTest{
//       "MyDrv", [] { return std::make_unique<WritableFixtureProvider>("DataDrv", "My Server"); }}),
//       DriverUnderTest::Name);
//
// The suite checks only the functions the module exports; a read-only driver skips the writes.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// A table with known content: value column j holds values[j][row] at dates[row].
struct SeriesData {
  std::vector<std::string> columns;
  std::vector<double> dates;
  std::vector<std::vector<double>> values;
};

// Five days from 1 January 2000 with Open, High, Low, Close and Volume; the third volume is missing.
SeriesData StandardSeries();

struct ConformanceFixture {
  std::string server;
  std::string database;
  std::string table;  // holds series
  // A table whose every operation throws inside the driver, when the driver has a way to make one.
  std::optional<std::pair<std::string, std::string>> throwingTable;  // (database, table)
  // A column the driver can create, and a comment it can store, for drivers whose files fix them.
  std::string extraColumn = "Extra";
  std::string freeComment = "SeriesNotes";
  // What OpenDatabase and CloseDatabase of an unknown name answer: 0, or 1 for a driver whose
  // databases need no opening (or closing).
  int unknownOpenDatabase = 0;
  int unknownCloseDatabase = 0;
  // The smallest comment buffer the driver fills; a smaller one comes back empty with 0.
  int minCommentBuffer = 1;
  // What the table holds: StandardSeries(), or its form for a driver that fixes further columns
  // (they follow the standard ones) or cannot store a missing value.
  SeriesData series = StandardSeries();
  // What CloseTable answers for an unknown table.
  int unknownTableClosed = -1;
  // A relational driver: its series share the database with the comments table "TimeSeriesComments".
  bool hasCommentsTable = false;
  // -infinity as the first bound and +infinity as the last leave that end of a range open.
  bool openRangeEnds = false;
  // Ends the server's sessions of the fixture's database from outside, as an administrator or a
  // server restart would; the number ended. Empty when the driver has no server session.
  std::function<int(const ConformanceFixture&)> endSessions;
  // Comment names SetCommentText refuses (the comments table's key column among them).
  std::vector<std::string> refusedComments;
  // Range calls reach only the rows dated within their range (a bound beyond the calendar leaves
  // that end open), and refuse a NaN bound, a first bound after the last, a negative count and a
  // count above the rows of the range.
  bool refusesBadRanges = false;
  // Column names are one per table whatever their letter case ("Date" among them).
  bool columnNamesIgnoreCase = false;
  // Runs a statement in the fixture's database from outside, as another program would. Empty when
  // the driver's store takes no statements.
  std::function<void(const ConformanceFixture&, const std::string&)> executeOutside;
};

class FixtureProvider {
 public:
  virtual ~FixtureProvider() = default;
  // The folder of the module, below the program folder (as OpenModulePath takes it).
  virtual std::string ModuleFolder() const = 0;
  // Prepares the fixture; a failure message when it cannot.
  virtual std::optional<std::string> Prepare(ConformanceFixture& fixture) = 0;
  // Removes what Prepare made.
  virtual void CleanUp(const ConformanceFixture&) {}
};

// Creates a database (unless one is named) and a table on the server through the interface and
// writes StandardSeries() into it; CleanUp deletes them again.
class WritableFixtureProvider : public FixtureProvider {
 public:
  WritableFixtureProvider(std::string folder, std::string server, std::string database = {});
  std::string ModuleFolder() const override { return folder_; }
  std::optional<std::string> Prepare(ConformanceFixture& fixture) override;
  void CleanUp(const ConformanceFixture& fixture) override;

 protected:
  std::string folder_, server_, database_;
  bool createdDatabase_ = false;
};

struct DriverUnderTest {
  std::string name;
  std::function<std::unique_ptr<FixtureProvider>()> makeProvider;
  static std::string Name(const testing::TestParamInfo<DriverUnderTest>& info) { return info.param.name; }
};

inline void PrintTo(const DriverUnderTest& driver, std::ostream* out) { *out << driver.name; }

class DriverConformance : public testing::TestWithParam<DriverUnderTest> {
 protected:
  void SetUp() override;
  void TearDown() override;
  // True when the module of the fixture's server exports the function.
  bool Exports(const char* function) const;

  std::unique_ptr<FixtureProvider> provider_;
  ConformanceFixture f_;
  std::string modulePath_;
  bool prepared_ = false;
};
