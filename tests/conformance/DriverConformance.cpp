/*
 * Runs one parameterized gtest suite against a data driver that the data manager loads, checking
 * navigation, reading, writing, comments, lost sessions and exceptions against a single contract.
 * For each test case, SetUp gets a provider from the test parameter, opens the provider's module
 * folder and has the provider build a fresh table holding the standard five-row series. It then
 * finds the loaded module that serves the fixture's server, so that Exports can tell which
 * optional calls that module defines itself. Tests skip what the driver does not export, or what
 * its fixture flags say it handles its own way. TearDown hands the fixture back to the provider,
 * which deletes what it created.
 */
#include "tests/conformance/DriverConformance.h"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "libs/dtmgr/NvDtMgr.h"

namespace {

// As a value, +infinity marks a missing value; as a date result, it marks an unknown table or
// index; as a range bound (negated for the first bound), it leaves that end open.
constexpr double kInf = std::numeric_limits<double>::infinity();
// Any byte that still holds this after a call was not written by that call.
constexpr char kCanary = '#';

// A name buffer filled with canaries, to see what a call wrote.
struct Buffer {
  // 300 bytes is as large as any size the tests pass to a call, so a call that keeps to its size
  // stays inside the array.
  char bytes[300];
  Buffer() { std::memset(bytes, kCanary, sizeof bytes); }
  char* data() { return bytes; }
  // Reads up to the first NUL. If no NUL was written, it reads all 300 canaries, so an untouched
  // buffer never compares equal to "".
  std::string text() const { return std::string(bytes, strnlen(bytes, sizeof bytes)); }
  // True only when all 300 bytes still hold the canary, meaning the call wrote nothing at all.
  bool untouched() const {
    for (char c : bytes)
      if (c != kCanary) return false;
    return true;
  }
};

// Asks get for each index from 0 to count-1 and returns the first index whose name equals name, or
// -1. A zero or negative count gives -1 at once. An index is compared only when get returns a
// positive value, so a failed call is never read as a match.
int IndexOf(const std::string& name, int count, const std::function<int(int, char*, int)>& get) {
  for (int i = 0; i < count; ++i) {
    // Left unset; it is read only after get reports success.
    char buffer[300];
    if (get(i, buffer, sizeof buffer) > 0 && name == buffer) return i;
  }
  return -1;
}

}  // namespace

// Five columns over five consecutive days from 36526 to 36530. The value of column c in row r is
// 100*(c+1)+r+0.25. For example, Close (c=3) in row 2 is 400+2+0.25 = 402.25, and Open in row 0 is
// 100.25.
SeriesData StandardSeries() {
  SeriesData s;
  s.columns = {"Open", "High", "Low", "Close", "Volume"};
  s.dates = {36526, 36527, 36528, 36529, 36530};
  for (int c = 0; c < 5; ++c) {
    std::vector<double> column;
    for (int r = 0; r < 5; ++r) column.push_back(100.0 * (c + 1) + r + 0.25);
    s.values.push_back(column);
  }
  // Volume in the middle row is missing, so every read must give +infinity there.
  s.values[4][2] = kInf;
  return s;
}

// ---- Writable provider ----

WritableFixtureProvider::WritableFixtureProvider(std::string folder, std::string server, std::string database)
    : folder_(std::move(folder)), server_(std::move(server)), database_(std::move(database)) {}

// Returns nullopt on success, otherwise the message of the first step that failed; earlier steps
// stay done. Names get a suffix of process id and call counter. For example, process 4242 on its
// third call makes table "T4242_3", and database "conf_4242_3" only when no database was given.
// The database is opened before the table is created, columns are created before data is written,
// and dates are written before columns, so SetColumn finds rows over the range.
std::optional<std::string> WritableFixtureProvider::Prepare(ConformanceFixture& f) {
  // Shared by every provider in the process, so two calls never produce the same suffix.
  static int serial = 0;
  const std::string unique = std::to_string(getpid()) + "_" + std::to_string(++serial);
  f.server = server_;
  f.database = database_;
  if (f.database.empty()) {
    f.database = "conf_" + unique;
    if (CreateDatabase(server_.c_str(), f.database.c_str()) != 1) return "CreateDatabase failed";
    // CleanUp deletes the database only when this provider made it; a database that was given
    // stays.
    createdDatabase_ = true;
  }
  if (OpenDatabase(server_.c_str(), f.database.c_str()) != 1) return "OpenDatabase failed";
  f.table = "T" + unique;
  const char *s = f.server.c_str(), *d = f.database.c_str(), *t = f.table.c_str();
  if (CreateTable(s, d, t) != 1) return "CreateTable failed";
  if (OpenTable(s, d, t) != 1) return "OpenTable failed";
  SeriesData data = StandardSeries();
  for (const std::string& c : data.columns)
    if (CreateColumn(s, d, t, c.c_str()) != 1) return "CreateColumn failed";
  const int n = static_cast<int>(data.dates.size());
  // SetDates and SetColumn pass on any nonzero result, while the Create and Open calls must return
  // exactly 1.
  if (!SetDates(s, d, t, data.dates.front(), data.dates.back(), data.dates.data(), n)) return "SetDates failed";
  for (size_t c = 0; c < data.columns.size(); ++c)
    if (!SetColumn(s, d, t, data.columns[c].c_str(), data.dates.front(), data.dates.back(), data.values[c].data(), n))
      return "SetColumn failed";
  return std::nullopt;
}

// Results are not checked. The table is deleted before its database.
void WritableFixtureProvider::CleanUp(const ConformanceFixture& f) {
  DeleteTable(f.server.c_str(), f.database.c_str(), f.table.c_str());
  if (createdDatabase_) DeleteDatabase(f.server.c_str(), f.database.c_str());
}

// ---- Fixture ----

void DriverConformance::SetUp() {
  // A new provider for each test, so no state carries over from one test to the next.
  provider_ = GetParam().makeProvider();
  // An ASSERT in SetUp ends SetUp there, and prepared_ stays false, so TearDown asks for no
  // cleanup.
  ASSERT_EQ(OpenModulePath(provider_->ModuleFolder().c_str()), 1) << provider_->ModuleFolder();
  std::optional<std::string> error = provider_->Prepare(f_);
  // The streamed message is built only when the assertion fails, that is, when error holds a text.
  ASSERT_FALSE(error) << *error;
  // From here on, TearDown asks the provider to clean up.
  prepared_ = true;
  // The module that serves the server, to see what it exports.
  for (int i = 0; i < NumModules() && modulePath_.empty(); ++i) {
    char path[4096];
    GetModulePath(i, path, sizeof path);
    // RTLD_NOLOAD gives a handle only for a module the data manager has already loaded, and loads
    // nothing new; modules not loaded are skipped.
    void* handle = dlopen(path, RTLD_NOW | RTLD_NOLOAD);
    if (!handle) continue;
    // Both functions are found by name through this module's handle, and the module counts only if
    // both resolve.
    auto num = reinterpret_cast<int (*)()>(dlsym(handle, "NumServers"));
    auto name = reinterpret_cast<int (*)(int, char*, int)>(dlsym(handle, "GetServerName"));
    if (num && name && IndexOf(f_.server, num(), name) >= 0) modulePath_ = path;
    // Drops the reference dlopen added; the module itself stays loaded by the data manager.
    dlclose(handle);
  }
  ASSERT_FALSE(modulePath_.empty()) << "no module serves " << f_.server;
}

void DriverConformance::TearDown() {
  if (prepared_) provider_->CleanUp(f_);
}

// True only when the symbol found through the module's handle is defined in that module's own
// object. dlinfo gives the module's link map, dladdr1 with RTLD_DL_LINKMAP gives the link map of
// the object that holds the symbol, and the two must be the same. Returns false when the module is
// no longer loaded or the name does not resolve.
bool DriverConformance::Exports(const char* function) const {
  void* handle = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  // Its own definition: dlsym also searches the module's dependencies (the data manager among them).
  void* symbol = dlsym(handle, function);
  link_map *own = nullptr, *holder = nullptr;
  Dl_info info{};
  bool found = symbol && dlinfo(handle, RTLD_DI_LINKMAP, &own) == 0 &&
               dladdr1(symbol, &info, reinterpret_cast<void**>(&holder), RTLD_DL_LINKMAP) && holder == own;
  // Balances the dlopen above, whatever the outcome.
  dlclose(handle);
  return found;
}

// ---- Navigation ----

TEST_P(DriverConformance, ServerDatabaseAndTableAreListed) {
  const char *s = f_.server.c_str(), *d = f_.database.c_str();
  // GetServerName fits IndexOf's getter signature directly, since it takes no server or database.
  EXPECT_GE(IndexOf(f_.server, NumServers(), GetServerName), 0);
  // Each maximum must exceed the name's length to leave room for the terminator. For example, a
  // server named "abc" needs at least 4.
  EXPECT_GT(MaxServerName(), static_cast<int>(f_.server.size()));
  EXPECT_GE(IndexOf(f_.database, NumDatabases(s), [&](int i, char* b, int n) { return GetDatabaseName(s, i, b, n); }),
            0);
  EXPECT_GE(IndexOf(f_.table, NumTables(s, d), [&](int i, char* b, int n) { return GetTableName(s, d, i, b, n); }), 0);
  EXPECT_GT(MaxDatabaseName(s), static_cast<int>(f_.database.size()));
  EXPECT_GT(MaxTableName(s, d), static_cast<int>(f_.table.size()));
  // Column and comment sizes have no name to compare against here, so they only need room for more
  // than a terminator.
  EXPECT_GT(MaxColumnName(s, d, f_.table.c_str()), 1);
  EXPECT_GT(MaxCommentText(s, d, f_.table.c_str()), 1);
}

TEST_P(DriverConformance, UnknownNamesGiveTheFailureOfEachFunction) {
  // The fixture supplies the expected results for opening and closing an unknown database and
  // closing an unknown table; every other call has one fixed failure value.
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const char* nope = "no such name";
  // An unknown server gives 0, not -1.
  EXPECT_EQ(OpenServer(nope), 0);
  EXPECT_EQ(NumDatabases(nope), 0);
  EXPECT_EQ(OpenDatabase(s, nope), f_.unknownOpenDatabase);
  EXPECT_EQ(CloseDatabase(s, nope), f_.unknownCloseDatabase);
  // -1: the database or table does not exist.
  EXPECT_EQ(NumTables(s, nope), -1);
  EXPECT_EQ(OpenTable(s, nope, t), -1);
  EXPECT_EQ(OpenTable(s, d, nope), -1);
  EXPECT_EQ(CloseTable(s, d, nope), f_.unknownTableClosed);
  EXPECT_EQ(NumColumns(s, d, nope), -1);
  EXPECT_EQ(NumRecords(s, d, nope, 0, kInf), -1);
  // The date calls fail with +infinity, since any finite value could be a real date.
  EXPECT_EQ(FirstDateTime(s, d, nope), kInf);
  EXPECT_EQ(LastDateTime(s, d, nope), kInf);
  EXPECT_EQ(GetRecordDate(s, d, nope, 0), kInf);
  // The read calls below must return 0; the contents of this array are not checked.
  double values[8];
  EXPECT_EQ(GetDates(s, d, nope, 0, kInf, values, 8), 0);
  EXPECT_EQ(GetColumn(s, d, nope, "Close", 0, kInf, values, 8), 0);
  EXPECT_EQ(GetRecord(s, d, nope, 36526, values, 8), 0);
  // Table and record calls are tried only when the module defines them itself.
  if (Exports("CreateTable")) {
    EXPECT_EQ(CreateTable(s, nope, "x"), -1);
    EXPECT_EQ(DeleteTable(s, nope, t), -1);
  }
  if (Exports("CreateRecord")) {
    EXPECT_EQ(CreateRecord(s, d, nope, 1), -1);
    EXPECT_EQ(DeleteRecord(s, d, nope, 1), -1);
  }
  // Names asked for that do not exist come back empty.
  for (auto get : std::vector<std::function<int(char*, int)>>{
           [&](char*b, int n) { return GetDatabaseName(nope, 0, b, n); },
           [&](char*b, int n) { return GetTableName(s, nope, 0, b, n); },
           [&](char*b, int n) { return GetColumnName(s, d, nope, 0, b, n); },
           [&](char*b, int n) { return GetCommentText(s, d, t, "no such comment", b, n); },
       }) {
    // The empty text can match only if the call wrote a NUL into the first byte, since an
    // untouched Buffer reads as 300 canaries.
    Buffer b;
    EXPECT_EQ(get(b.data(), 100), 0);
    EXPECT_EQ(b.text(), "");
  }
}

TEST_P(DriverConformance, NamesAreCutToTheBufferAndTerminated) {
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // Found before the table is opened, so the listing must show the table while it is closed.
  const int table =
      IndexOf(f_.table, NumTables(s, d), [&](int i, char* b, int n) { return GetTableName(s, d, i, b, n); });
  // Opened so that its columns can be listed.
  ASSERT_EQ(OpenTable(s, d, t), 1);
  const int close =
      IndexOf("Close", NumColumns(s, d, t), [&](int i, char* b, int n) { return GetColumnName(s, d, t, i, b, n); });
  ASSERT_GE(close, 0);
  struct Getter {
    const char* what;
    std::function<int(char*, int)> get;
    std::string full;
  };
  // The server getter finds its index again on every call, and each getter pairs with the full
  // name it should yield.
  const Getter getters[] = {
      {"server", [&](char* b, int n) { return GetServerName(IndexOf(f_.server, NumServers(), GetServerName), b, n); },
       f_.server},
      {"table", [&](char* b, int n) { return GetTableName(s, d, table, b, n); }, f_.table},
      {"column", [&](char* b, int n) { return GetColumnName(s, d, t, close, b, n); }, "Close"},
  };
  for (const Getter& g : getters) {
    SCOPED_TRACE(g.what);
    Buffer one;
    // A size of 1 still counts as success and writes only the terminator; the next byte must keep
    // its canary.
    EXPECT_EQ(g.get(one.data(), 1), 1);
    EXPECT_EQ(one.bytes[0], '\0');
    EXPECT_EQ(one.bytes[1], kCanary);
    Buffer three;
    // Size 3 holds two characters and a NUL. For "Close" that is "Cl", and byte 3 stays a canary.
    EXPECT_EQ(g.get(three.data(), 3), 1);
    EXPECT_EQ(three.text(), g.full.substr(0, 2));
    EXPECT_EQ(three.bytes[3], kCanary);
    Buffer exact;
    // Exactly the name's length plus one: for "Close" a size of 6 must give the whole name.
    EXPECT_EQ(g.get(exact.data(), static_cast<int>(g.full.size()) + 1), 1);
    EXPECT_EQ(exact.text(), g.full);
  }
  // An index one past the end: 0 and an empty buffer.
  Buffer past;
  // NumTables is the first index beyond the list.
  EXPECT_EQ(GetTableName(s, d, NumTables(s, d), past.data(), 100), 0);
  EXPECT_EQ(past.text(), "");
  Buffer pastColumn;
  EXPECT_EQ(GetColumnName(s, d, t, NumColumns(s, d, t), pastColumn.data(), 100), 0);
  EXPECT_EQ(pastColumn.text(), "");
}

// ---- Reading ----

TEST_P(DriverConformance, ReadsTheSeriesByRangeColumnAndRecord) {
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // The series the fixture expects its table to hold.
  const SeriesData& data = f_.series;
  const int n = static_cast<int>(data.dates.size());
  ASSERT_EQ(OpenTable(s, d, t), 1);
  ASSERT_EQ(NumColumns(s, d, t), static_cast<int>(data.columns.size()));
  EXPECT_EQ(FirstDateTime(s, d, t), data.dates.front());
  EXPECT_EQ(LastDateTime(s, d, t), data.dates.back());
  EXPECT_EQ(NumRecords(s, d, t, data.dates.front(), data.dates.back()), n);
  // Both bounds are inclusive: dates[1] through dates[3] are three rows.
  EXPECT_EQ(NumRecords(s, d, t, data.dates[1], data.dates[3]), 3);

  // Filled with -1, so any slot the call leaves unwritten shows up in the comparison.
  std::vector<double> dates(n, -1);
  EXPECT_NE(GetDates(s, d, t, data.dates.front(), data.dates.back(), dates.data(), n), 0);
  EXPECT_EQ(dates, data.dates);
  std::vector<double> inner(3, -1);
  EXPECT_NE(GetDates(s, d, t, data.dates[1], data.dates[3], inner.data(), 3), 0);
  EXPECT_EQ(inner, std::vector<double>(data.dates.begin() + 1, data.dates.begin() + 4));

  for (size_t c = 0; c < data.columns.size(); ++c) {
    SCOPED_TRACE(data.columns[c]);
    std::vector<double> values(n, -1);
    EXPECT_NE(GetColumn(s, d, t, data.columns[c].c_str(), data.dates.front(), data.dates.back(), values.data(), n), 0);
    EXPECT_EQ(values, data.values[c]);  // a missing value reads as +infinity
  }
  // GetRecordDate takes a row index, while GetRecord takes a date.
  for (int r = 0; r < n; ++r) {
    EXPECT_EQ(GetRecordDate(s, d, t, r), data.dates[r]);
    std::vector<double> record(data.columns.size(), -1);
    EXPECT_EQ(GetRecord(s, d, t, data.dates[r], record.data(), static_cast<int>(record.size())), 1);
    for (size_t c = 0; c < data.columns.size(); ++c) EXPECT_EQ(record[c], data.values[c][r]);
  }
  // Row index n is one past the last row.
  EXPECT_EQ(GetRecordDate(s, d, t, n), kInf);
  EXPECT_EQ(CloseTable(s, d, t), 1);
}

TEST_P(DriverConformance, BlockReadIsColumnMajor) {
  if (!Exports("GetData")) GTEST_SKIP() << "GetData not exported";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const SeriesData& data = f_.series;
  const int n = static_cast<int>(data.dates.size());
  // Two columns of n rows each.
  std::vector<double> block(2 * n, -1);
  ASSERT_EQ(GetData(s, d, t, "Date,Close", data.dates.front(), data.dates.back(), block.data(), 2 * n), 1);
  // Column-major: all n dates come first, then all n closes (values[3] is Close).
  EXPECT_EQ(std::vector<double>(block.begin(), block.begin() + n), data.dates);
  EXPECT_EQ(std::vector<double>(block.begin() + n, block.end()), data.values[3]);
}

// ---- Writing ----

TEST_P(DriverConformance, RecordsAreCreatedWrittenAndDeleted) {
  if (!Exports("CreateRecord")) GTEST_SKIP() << "read-only driver";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // Not a whole day and later than every standard date, so it becomes the last row.
  const double day = 36540.5;
  ASSERT_EQ(OpenTable(s, d, t), 1);
  EXPECT_EQ(CreateRecord(s, d, t, day), 1);
  double values[5] = {1.5, 2.5, kInf, 4.5, 5.5};
  EXPECT_EQ(SetRecord(s, d, t, day, values, 5), 1);
  double back[5] = {};
  EXPECT_EQ(GetRecord(s, d, t, day, back, 5), 1);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(back[c], values[c]) << c;
  EXPECT_EQ(LastDateTime(s, d, t), day);
  EXPECT_EQ(DeleteRecord(s, d, t, day), 1);
  EXPECT_EQ(GetRecord(s, d, t, day, back, 5), 0);
  // After the delete, the table is back to the five standard rows, which 0 to 1e6 covers.
  EXPECT_EQ(NumRecords(s, d, t, 0, 1e6), 5);
}

TEST_P(DriverConformance, ColumnsAreCreatedAndDeleted) {
  if (!Exports("CreateColumn")) GTEST_SKIP() << "read-only driver";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const char* extra = f_.extraColumn.c_str();
  ASSERT_EQ(OpenTable(s, d, t), 1);
  // The new column should take index before, that is, the position after the last existing column.
  const int before = NumColumns(s, d, t);
  EXPECT_EQ(CreateColumn(s, d, t, extra), 1);
  EXPECT_EQ(NumColumns(s, d, t), before + 1);
  Buffer last;
  EXPECT_EQ(GetColumnName(s, d, t, before, last.data(), 100), 1);
  EXPECT_EQ(last.text(), f_.extraColumn);  // appended
  const SeriesData data = StandardSeries();
  std::vector<double> values = {1, 2, 3, kInf, 5};
  // One value per standard row over the full date range, including a missing value read back as
  // +infinity.
  EXPECT_NE(SetColumn(s, d, t, extra, data.dates.front(), data.dates.back(), values.data(), 5), 0);
  std::vector<double> back(5, -1);
  EXPECT_NE(GetColumn(s, d, t, extra, data.dates.front(), data.dates.back(), back.data(), 5), 0);
  EXPECT_EQ(back, values);
  EXPECT_EQ(DeleteColumn(s, d, t, extra), 1);
  EXPECT_EQ(NumColumns(s, d, t), before);
}

TEST_P(DriverConformance, TheDateColumnIsNeverDeleted) {
  if (!Exports("DeleteColumn")) GTEST_SKIP() << "read-only driver";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const SeriesData& data = f_.series;
  const int n = static_cast<int>(data.dates.size());
  ASSERT_EQ(OpenTable(s, d, t), 1);
  const int columns = NumColumns(s, d, t);
  // Each case of the name must give 0.
  for (const char* name : {"Date", "DATE", "date"}) EXPECT_EQ(DeleteColumn(s, d, t, name), 0) << name;
  // Read again from the store, not from what the open table keeps.
  ASSERT_EQ(CloseTable(s, d, t), 1);
  ASSERT_EQ(OpenTable(s, d, t), 1);
  EXPECT_EQ(NumColumns(s, d, t), columns);
  std::vector<double> dates(n, -1);
  EXPECT_NE(GetDates(s, d, t, data.dates.front(), data.dates.back(), dates.data(), n), 0);
  EXPECT_EQ(dates, data.dates);
  std::vector<double> open(n, -1);
  EXPECT_NE(GetColumn(s, d, t, data.columns[0].c_str(), data.dates.front(), data.dates.back(), open.data(), n), 0);
  EXPECT_EQ(open, data.values[0]) << "the first value column is still the first";
}

// The range 36530 to 36532 holds only the last standard row. That row is replaced by three, so 5 -
// 1 + 3 = 7 rows from 36526 to 36532.
TEST_P(DriverConformance, DatesOfARangeAreReplaced) {
  if (!Exports("SetDates")) GTEST_SKIP() << "read-only driver";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  ASSERT_EQ(OpenTable(s, d, t), 1);
  std::vector<double> dates = {36530, 36531, 36532};
  EXPECT_NE(SetDates(s, d, t, 36530, 36532, dates.data(), 3), 0);
  EXPECT_EQ(LastDateTime(s, d, t), 36532);
  EXPECT_EQ(NumRecords(s, d, t, 36526, 36532), 7);
  std::vector<double> all(7, -1);
  EXPECT_NE(GetDates(s, d, t, 36526, 36532, all.data(), 7), 0);
  EXPECT_EQ(all, (std::vector<double>{36526, 36527, 36528, 36529, 36530, 36531, 36532}));
}

// -infinity as the first bound and +infinity as the last leave that end open: each range call reads
// and writes the rows inside its range, and no others.
TEST_P(DriverConformance, InfiniteBoundsAreOpenEnds) {
  if (!f_.openRangeEnds) GTEST_SKIP() << "the driver takes no open range ends";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const std::vector<double> day = f_.series.dates;  // five days
  const char* close = "Close";
  ASSERT_EQ(OpenTable(s, d, t), 1);
  // From day[2] open upward covers rows 2, 3 and 4.
  EXPECT_EQ(NumRecords(s, d, t, day[2], kInf), 3);
  // Open downward to day[1] covers rows 0 and 1.
  EXPECT_EQ(NumRecords(s, d, t, -kInf, day[1]), 2);
  EXPECT_EQ(NumRecords(s, d, t, -kInf, kInf), 5);

  std::vector<double> tail(3, -1), head(2, -1);
  EXPECT_NE(GetDates(s, d, t, day[2], kInf, tail.data(), 3), 0);
  EXPECT_EQ(tail, std::vector<double>(day.begin() + 2, day.end()));
  EXPECT_NE(GetDates(s, d, t, -kInf, day[1], head.data(), 2), 0);
  EXPECT_EQ(head, std::vector<double>(day.begin(), day.begin() + 2));
  // The earlier GetDates call already filled tail, so these three closes overwrite it.
  EXPECT_NE(GetColumn(s, d, t, close, day[2], kInf, tail.data(), 3), 0);
  EXPECT_EQ(tail, std::vector<double>(f_.series.values[3].begin() + 2, f_.series.values[3].end()));

  std::vector<double> late = {7, 8}, early = {5, 6};
  // Rows 3 and 4 get 7 and 8, and rows 0 and 1 get 5 and 6. Row 2 lies in neither range and keeps
  // its standard close, 402.25.
  EXPECT_NE(SetColumn(s, d, t, close, day[3], kInf, late.data(), 2), 0);
  EXPECT_NE(SetColumn(s, d, t, close, -kInf, day[1], early.data(), 2), 0);
  std::vector<double> closes(5, -1);
  EXPECT_NE(GetColumn(s, d, t, close, -kInf, kInf, closes.data(), 5), 0);
  EXPECT_EQ(closes, (std::vector<double>{5, 6, f_.series.values[3][2], 7, 8}));

  // SetDates replaces the rows of its range only; both ends open replace them all.
  std::vector<double> fromThird = {day[2], day[4] + 2}, beforeFirst = {day[0] - 1};
  // Rows 2, 3 and 4 become two rows dated day[2] and day[4]+2. Then row 0, the only one up to
  // day[0], becomes day[0]-1. That leaves four rows.
  EXPECT_NE(SetDates(s, d, t, day[2], kInf, fromThird.data(), 2), 0);
  EXPECT_NE(SetDates(s, d, t, -kInf, day[0], beforeFirst.data(), 1), 0);
  std::vector<double> dates(4, -1);
  EXPECT_EQ(NumRecords(s, d, t, -kInf, kInf), 4);
  EXPECT_NE(GetDates(s, d, t, -kInf, kInf, dates.data(), 4), 0);
  EXPECT_EQ(dates, (std::vector<double>{day[0] - 1, day[1], day[2], day[4] + 2}));
  double kept = -1;
  // A single-date range reads the one row at day[1], which lies in neither SetDates range.
  EXPECT_NE(GetColumn(s, d, t, close, day[1], day[1], &kept, 1), 0);
  EXPECT_EQ(kept, 6) << "a row outside the range keeps its values";
  std::vector<double> all = {day[0], day[1]};
  // With both ends open, all four rows give way to two.
  EXPECT_NE(SetDates(s, d, t, -kInf, kInf, all.data(), 2), 0);
  EXPECT_EQ(NumRecords(s, d, t, -kInf, kInf), 2);
}

namespace {

// The dates and closes of every row, read over the table's own first and last dates.
std::vector<std::pair<double, double>> DatesAndCloses(const ConformanceFixture& f) {
  // Compares whole rows, so any change to a date or a close in any row shows.
  const char *s = f.server.c_str(), *d = f.database.c_str(), *t = f.table.c_str();
  const double first = FirstDateTime(s, d, t), last = LastDateTime(s, d, t);
  // A first date of +infinity means an empty or unreadable table, so no range call is made.
  const int n = first == kInf ? 0 : NumRecords(s, d, t, first, last);
  // A negative count gives empty vectors rather than a negative size.
  std::vector<double> dates(std::size_t(std::max(n, 0)), -1), closes(dates.size(), -1);
  if (n > 0) {
    EXPECT_EQ(GetDates(s, d, t, first, last, dates.data(), n), 1);
    EXPECT_EQ(GetColumn(s, d, t, "Close", first, last, closes.data(), n), 1);
  }
  std::vector<std::pair<double, double>> rows;
  for (std::size_t i = 0; i < dates.size(); ++i) rows.emplace_back(dates[i], closes[i]);
  return rows;
}

}  // namespace

// Each range call, with bounds beyond the calendar, between rows or beyond the table, reads and
// writes the rows dated within its range and no other; with a NaN bound or a first bound after the
// last it is refused and changes nothing, not even the caller's buffer.
TEST_P(DriverConformance, RangeCallsReachOnlyTheRowsOfTheirRange) {
  // Each case is checked with a read, a write and a replacement of dates, and the table is
  // restored after each step.
  if (!f_.refusesBadRanges) GTEST_SKIP() << "the driver takes ranges its own way";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const std::vector<double>& day = f_.series.dates;
  const std::vector<double>& close = f_.series.values[3];
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct Case {
    const char* what;
    double from, to;
    std::vector<int> rows;  // the rows of the range; refused when empty and refused is set
    bool refused = false;
  };
  // For example, day[1]+0.5 to day[3]-0.5 holds only row 2. Empty ranges that are not refused give
  // 1 with no rows, while refused ones give 0.
  const Case cases[] = {
      {"a last bound beyond the calendar", day[2], 1e308, {2, 3, 4}},
      {"a first bound beyond the calendar", -1e308, day[1], {0, 1}},
      {"infinite bounds", -kInf, kInf, {0, 1, 2, 3, 4}},
      {"bounds between rows", day[1] + 0.5, day[3] - 0.5, {2}},
      {"a range before the table", day[0] - 9, day[0] - 1, {}},
      {"a range after the table", day[4] + 1, 1e308, {}},
      {"a NaN first bound", nan, day[3], {}, true},
      {"a NaN last bound", day[1], nan, {}, true},
      {"a first bound after the last", day[3], day[1], {}, true},
  };
  ASSERT_EQ(OpenTable(s, d, t), 1);
  std::vector<std::pair<double, double>> standard;
  for (std::size_t r = 0; r < day.size(); ++r) standard.emplace_back(day[r], close[r]);
  ASSERT_EQ(DatesAndCloses(f_), standard);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.rows.size());
    // A range with no rows still succeeds unless it is refused.
    const int answer = c.refused ? 0 : 1;
    EXPECT_EQ(NumRecords(s, d, t, c.from, c.to), n);
    // One slot longer than the table, so a write past n shows at index n.
    std::vector<double> dates(day.size() + 1, -1), closes(day.size() + 1, -1);
    EXPECT_EQ(GetDates(s, d, t, c.from, c.to, dates.data(), n), answer);
    EXPECT_EQ(GetColumn(s, d, t, "Close", c.from, c.to, closes.data(), n), answer);
    std::vector<std::pair<double, double>> expected = standard;
    for (int i = 0; i < n; ++i) {
      EXPECT_EQ(dates[i], day[c.rows[i]]);
      EXPECT_EQ(closes[i], close[c.rows[i]]);
      // Row rows[i] should hold 1000+i after the SetColumn below.
      expected[c.rows[i]].second = 1000 + i;
    }
    EXPECT_EQ(dates[n], -1) << "nothing beyond the range";

    // Sized to the table, so even an empty range has a valid pointer.
    std::vector<double> written(day.size());
    for (int i = 0; i < n; ++i) written[i] = 1000 + i;
    EXPECT_EQ(SetColumn(s, d, t, "Close", c.from, c.to, written.data(), n), answer);
    EXPECT_EQ(DatesAndCloses(f_), expected);
    // Restores the standard closes, so each case starts from the same table. The const_cast is
    // there because SetColumn takes a non-const pointer.
    ASSERT_EQ(SetColumn(s, d, t, "Close", day.front(), day.back(), const_cast<double*>(close.data()), 5), 1);

    // The range's rows are replaced by rows of the same dates, without values.
    std::vector<double> same;
    expected = standard;
    for (int r : c.rows) {
      same.push_back(day[r]);
      expected[r].second = kInf;
    }
    // With n at 0, this +infinity is the only entry, and the call must still not take it as a
    // date.
    same.push_back(kInf);  // never an empty buffer
    // The dates stay the same but the rows are rebuilt without values, so their closes read back
    // as +infinity.
    EXPECT_EQ(SetDates(s, d, t, c.from, c.to, same.data(), n), answer);
    EXPECT_EQ(DatesAndCloses(f_), expected);
    // Only the closes need restoring, since the dates were put back unchanged.
    ASSERT_EQ(SetColumn(s, d, t, "Close", day.front(), day.back(), const_cast<double*>(close.data()), 5), 1);
  }
}

// A count the call cannot take is refused before anything is read, deleted or written.
TEST_P(DriverConformance, CountsTheRangeCannotTakeAreRefused) {
  if (!f_.refusesBadRanges) GTEST_SKIP() << "the driver takes ranges its own way";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const std::vector<double>& day = f_.series.dates;
  ASSERT_EQ(OpenTable(s, d, t), 1);
  const auto before = DatesAndCloses(f_);
  std::vector<double> buffer(8, -1);
  std::vector<double> values = {1, 2, 3, 4, 5, 6, 7, 8};
  std::vector<double> later = {day[4] + 1, day[4] + 2};
  // Each call gets a count it cannot take. day[3] onward has two rows but is asked for 3. day[2]
  // to 1e308 has three rows but is given 4. The later dates lie outside -1e308 to day[1], and
  // buffer[7] holds +infinity, a missing date.
  const std::pair<const char*, std::function<int()>> calls[] = {
      {"GetDates, negative", [&] { return GetDates(s, d, t, -kInf, kInf, buffer.data(), -1); }},
      {"GetDates, more than the rows", [&] { return GetDates(s, d, t, day[3], kInf, buffer.data(), 3); }},
      {"GetColumn, more than the rows", [&] { return GetColumn(s, d, t, "Close", -kInf, kInf, buffer.data(), 6); }},
      {"GetRecord, negative", [&] { return GetRecord(s, d, t, day[1], buffer.data(), -1); }},
      {"SetColumn, negative", [&] { return SetColumn(s, d, t, "Close", -kInf, kInf, values.data(), -2); }},
      {"SetColumn, more than the rows", [&] { return SetColumn(s, d, t, "Close", day[2], 1e308, values.data(), 4); }},
      {"SetDates, negative", [&] { return SetDates(s, d, t, -kInf, kInf, later.data(), -3); }},
      {"SetDates, a date outside the range", [&] { return SetDates(s, d, t, -1e308, day[1], later.data(), 2); }},
      {"SetDates, a missing date", [&] { return SetDates(s, d, t, -kInf, kInf, buffer.data() + 7, 1); }},
      {"SetRecord, negative", [&] { return SetRecord(s, d, t, day[1], values.data(), -1); }},
  };
  for (const auto& [what, call] : calls) {
    SCOPED_TRACE(what);
    // Reset before each call, so the last slot is +infinity again and the first seven are -1.
    buffer.assign(8, -1);
    buffer[7] = kInf;
    EXPECT_EQ(call(), 0);
    // All seven -1 slots must remain, so a refused read wrote nothing.
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), -1), 7) << "the caller's buffer is left as it was";
    EXPECT_EQ(DatesAndCloses(f_), before);
  }
  if (Exports("SetData")) {
    std::vector<double> block = {day[4] + 1, 9};
    // A negative count, and then bounds given last-first; both must leave the table as it was.
    EXPECT_EQ(SetData(s, d, t, "Date,Close", -kInf, kInf, block.data(), -2), 0);
    EXPECT_EQ(SetData(s, d, t, "Date,Close", kInf, -kInf, block.data(), 2), 0);
    EXPECT_EQ(DatesAndCloses(f_), before);
  }
}

TEST_P(DriverConformance, AColumnNameIsOnePerTableWhateverItsCase) {
  if (!f_.columnNamesIgnoreCase) GTEST_SKIP() << "the driver keeps column names apart by case";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  ASSERT_EQ(OpenTable(s, d, t), 1);
  const int columns = NumColumns(s, d, t);
  // Each name already exists as a value column or as the date column, whatever its case.
  for (const char* name : {"Close", "CLOSE", "close", "Date", "DATE", "date"})
    EXPECT_EQ(CreateColumn(s, d, t, name), 0) << name;
  // Reopened so that the column count comes from the store.
  ASSERT_EQ(CloseTable(s, d, t), 1);
  ASSERT_EQ(OpenTable(s, d, t), 1);
  EXPECT_EQ(NumColumns(s, d, t), columns);
}

// Rows that another program dated beyond year 9999, at "infinity" or "-infinity", or before year 1
// are no rows of the series: they are never read as another date, and the writes over all rows
// reach the others.
TEST_P(DriverConformance, RowsDatedOutsideTheCalendarAreSkipped) {
  if (!f_.executeOutside) GTEST_SKIP() << "the driver's store takes no statements";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const std::vector<double>& day = f_.series.dates;
  // Closed first so that the driver rereads the table after the outside insert.
  ASSERT_EQ(CloseTable(s, d, t), 1);
  f_.executeOutside(f_, "INSERT INTO \"" + f_.table +
                            "\" (\"Date\", \"Close\") VALUES ('10000-01-01', 1), "
                            "('infinity', 2), ('-infinity', 3), ('0044-03-15 BC', 4)");
  ASSERT_EQ(OpenTable(s, d, t), 1);
  EXPECT_EQ(FirstDateTime(s, d, t), day.front());
  EXPECT_EQ(LastDateTime(s, d, t), day.back());
  // Only the five standard rows count; the four inserted rows do not.
  EXPECT_EQ(NumRecords(s, d, t, -kInf, kInf), 5);
  std::vector<std::pair<double, double>> standard;
  for (std::size_t r = 0; r < day.size(); ++r) standard.emplace_back(day[r], f_.series.values[3][r]);
  EXPECT_EQ(DatesAndCloses(f_), standard);
  EXPECT_EQ(GetRecordDate(s, d, t, 0), day.front());

  std::vector<double> values = {11, 12, 13, 14, 15};
  // Five values for all rows fit, because the outside rows are not counted.
  EXPECT_EQ(SetColumn(s, d, t, "Close", -kInf, kInf, values.data(), 5), 1);
  std::vector<double> back(5, -1);
  EXPECT_EQ(GetColumn(s, d, t, "Close", -kInf, kInf, back.data(), 5), 1);
  EXPECT_EQ(back, values);
  std::vector<double> dates = {day[0], day[2]};
  // Replaces the five calendar rows with two.
  EXPECT_EQ(SetDates(s, d, t, -kInf, kInf, dates.data(), 2), 1);
  ASSERT_EQ(CloseTable(s, d, t), 1);
  ASSERT_EQ(OpenTable(s, d, t), 1);
  // Three slots for a read of two, so the -1 in the last slot shows that no third row was written.
  std::vector<double> kept(3, -1);
  EXPECT_EQ(GetDates(s, d, t, -kInf, kInf, kept.data(), 2), 1);
  EXPECT_EQ(kept, (std::vector<double>{day[0], day[2], -1}));
}

TEST_P(DriverConformance, BlockWriteWithDatesReplacesTheRange) {
  if (!Exports("SetData")) GTEST_SKIP() << "SetData not exported";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  ASSERT_EQ(OpenTable(s, d, t), 1);
  // Two rows: dates, then Close, then a new column.
  std::vector<double> block = {36531, 36532, 7.5, 8.5, 1, kInf};
  ASSERT_EQ(SetData(s, d, t, "Date,Close,Fresh", 36531, 36532, block.data(), 6), 1);
  // Opened again after the block write, before reading it back.
  ASSERT_EQ(OpenTable(s, d, t), 1);
  double record[6] = {};
  // The record array holds six values, one for each column after the write. Close is index 3 and
  // Fresh, the appended sixth column, is index 5.
  ASSERT_EQ(GetRecord(s, d, t, 36532, record, NumColumns(s, d, t)), 1);
  EXPECT_EQ(record[3], 8.5);
  EXPECT_EQ(record[5], kInf);
  EXPECT_EQ(NumColumns(s, d, t), 6);
}

TEST_P(DriverConformance, CommentsRoundTrip) {
  if (!Exports("SetCommentText")) GTEST_SKIP() << "read-only driver";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const char* comment = f_.freeComment.c_str();
  // Quotes, a comma and a semicolon must come back unchanged.
  const std::string text = "Says \"hello\", then; goes";
  EXPECT_EQ(SetCommentText(s, d, t, comment, text.c_str(), 0), 1);
  Buffer back;
  EXPECT_EQ(GetCommentText(s, d, t, comment, back.data(), 200), 1);
  EXPECT_EQ(back.text(), text);
  Buffer cut;
  // At least 5, or the driver's own minimum. With a minimum of 0, size 5 gives "Says".
  const int size = std::max(5, f_.minCommentBuffer);
  EXPECT_EQ(GetCommentText(s, d, t, comment, cut.data(), size), 1);
  EXPECT_EQ(cut.text(), text.substr(0, std::size_t(size - 1)));
  // Below the driver's minimum, the call returns 0 and writes an empty text.
  if (f_.minCommentBuffer > 1) {
    EXPECT_EQ(GetCommentText(s, d, t, comment, cut.data(), f_.minCommentBuffer - 1), 0);
    EXPECT_EQ(cut.text(), "");
  }
  EXPECT_GE(
      IndexOf(comment, NumComments(s, d, t), [&](int i, char* b, int n) { return GetCommentName(s, d, t, i, b, n); }),
      0);
  EXPECT_EQ(SetCommentText(s, d, t, comment, nullptr, 0), 1) << "a null text removes the comment";
  back = Buffer();
  // The result is not checked; only the text must read as empty.
  GetCommentText(s, d, t, comment, back.data(), 200);
  EXPECT_EQ(back.text(), "") << "read as never set";
}

TEST_P(DriverConformance, NoSeriesTakesTheCommentsTablesName) {
  if (!f_.hasCommentsTable) GTEST_SKIP() << "the driver keeps no comments table beside its series";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // Makes sure the comments store exists before names that could clash with it are tried.
  ASSERT_EQ(SetCommentText(s, d, t, "Symbol", "KEPT", 0), 1);
  const int tables = NumTables(s, d);
  // Any casing of the store's name must fail as a series name.
  for (const char* name : {"TimeSeriesComments", "TIMESERIESCOMMENTS", "timeseriescomments", "TimeSeriesCOMMENTS"})
    EXPECT_NE(CreateTable(s, d, name), 1) << name;
  EXPECT_EQ(NumTables(s, d), tables);
  // Opened again, the database lists its series and reads their comments from the same store.
  ASSERT_EQ(CloseDatabase(s, d), 1);
  ASSERT_EQ(OpenDatabase(s, d), 1);
  EXPECT_EQ(NumTables(s, d), tables);
  EXPECT_GE(IndexOf(f_.table, NumTables(s, d), [&](int i, char* b, int n) { return GetTableName(s, d, i, b, n); }), 0);
  Buffer symbol;
  EXPECT_EQ(GetCommentText(s, d, t, "Symbol", symbol.data(), 100), 1);
  EXPECT_EQ(symbol.text(), "KEPT");
}

TEST_P(DriverConformance, ReservedCommentNamesAreRefused) {
  if (f_.refusedComments.empty()) GTEST_SKIP() << "no reserved comment names";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // Counted before the refused writes, so any comment added by them shows below.
  const int tables = NumTables(s, d), comments = NumComments(s, d, t);
  for (const std::string& comment : f_.refusedComments) {
    EXPECT_EQ(SetCommentText(s, d, t, comment.c_str(), "Renamed", 0), 0) << comment;
    if (!Exports("SetComments")) continue;
    // The list form names Symbol and the reserved comment together, and the whole call must be
    // refused.
    EXPECT_EQ(SetComments(s, d, t, ("Symbol," + comment).c_str(), "S,Renamed", 0), 0) << comment;
    // A many-series list: a header of "Series Name" and comment names, then one line per series
    // with its values. Table and comment arguments are null here.
    const std::string request = "Series Name," + comment + "\n" + f_.table + ",Renamed";
    EXPECT_EQ(SetComments(s, d, nullptr, nullptr, request.c_str(), 0), 0) << comment;
  }
  EXPECT_EQ(NumComments(s, d, t), comments) << "no comment was added";
  // The series keeps its name and its comments, also once the database is opened again.
  ASSERT_EQ(CloseDatabase(s, d), 1);
  ASSERT_EQ(OpenDatabase(s, d), 1);
  EXPECT_EQ(NumTables(s, d), tables);
  EXPECT_GE(IndexOf(f_.table, NumTables(s, d), [&](int i, char* b, int n) { return GetTableName(s, d, i, b, n); }), 0);
  // The series still takes an ordinary write after the refused ones.
  EXPECT_EQ(SetCommentText(s, d, t, "Symbol", "STILL", 0), 1);
  Buffer symbol;
  EXPECT_EQ(GetCommentText(s, d, t, "Symbol", symbol.data(), 100), 1);
  EXPECT_EQ(symbol.text(), "STILL");
}

TEST_P(DriverConformance, CommentListsWriteAndReadManySeries) {
  if (!Exports("SetComments")) GTEST_SKIP() << "comment lists not exported";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // Names and values are comma-separated in matching order: Symbol=ABC, Country=US.
  EXPECT_EQ(SetComments(s, d, t, "Symbol,Country", "ABC,US", 0), 1);
  Buffer one;
  EXPECT_EQ(GetCommentText(s, d, t, "Country", one.data(), 100), 1);
  EXPECT_EQ(one.text(), "US");
  Buffer list;
  EXPECT_EQ(GetComments(s, d, t, "Symbol", list.data(), 300), 1);
  // The list is a header line of "Series Name" and the names asked for, then a line with this
  // table's values.
  EXPECT_EQ(list.text(), "Series Name,Symbol\n" + f_.table + ",ABC");
}

// ---- Lost sessions ----

TEST_P(DriverConformance, ASessionTheServerEndedIsTakenUpAgain) {
  // endSessions must end at least one session each time, so every following call meets a lost
  // session.
  if (!f_.endSessions) GTEST_SKIP() << "the driver keeps no server session";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  const double day = f_.series.dates[1];
  ASSERT_EQ(OpenTable(s, d, t), 1);
  double first[5] = {1, 2, 3, 4, 5}, second[5] = {6, 7, 8, 9, 10};
  ASSERT_EQ(SetRecord(s, d, t, day, first, 5), 1);
  ASSERT_GE(f_.endSessions(f_), 1);
  // The first write after the loss must reach the server, not just fail.
  EXPECT_EQ(SetRecord(s, d, t, day, second, 5), 1) << "the write after the loss lands";
  ASSERT_GE(f_.endSessions(f_), 1);
  EXPECT_EQ(SetCommentText(s, d, t, "Symbol", "AGAIN", 0), 1);
  ASSERT_GE(f_.endSessions(f_), 1);
  EXPECT_EQ(CreateColumn(s, d, t, f_.extraColumn.c_str()), 1);
  // Read back from the server, not from what the open table keeps.
  ASSERT_EQ(CloseTable(s, d, t), 1);
  // Ended once more while the table is closed, so reopening the table must also recover.
  ASSERT_GE(f_.endSessions(f_), 1);
  ASSERT_EQ(OpenTable(s, d, t), 1);
  double back[5] = {};
  ASSERT_EQ(GetRecord(s, d, t, day, back, 5), 1);
  for (int c = 0; c < 5; ++c) EXPECT_EQ(back[c], second[c]) << c;
  EXPECT_EQ(NumColumns(s, d, t), static_cast<int>(f_.series.columns.size()) + 1);
  Buffer symbol;
  EXPECT_EQ(GetCommentText(s, d, t, "Symbol", symbol.data(), 100), 1);
  EXPECT_EQ(symbol.text(), "AGAIN");
}

// psqlODBC reports the loss to a statement whose first text is five characters long as a general
// error of preparing its parameters: that statement takes up the session all the same.
TEST_P(DriverConformance, ALossMetByAFiveCharacterTextIsTakenUpToo) {
  if (!f_.endSessions) GTEST_SKIP() << "the driver keeps no server session";
  const char *s = f_.server.c_str(), *d = f_.database.c_str(), *t = f_.table.c_str();
  // A five-character series name, so the statements for this series carry a five-character text.
  ASSERT_EQ(CreateTable(s, d, "ABCDE"), 1);
  ASSERT_EQ(SetCommentText(s, d, "ABCDE", "Symbol", "AB", 0), 1);
  ASSERT_GE(f_.endSessions(f_), 1);
  Buffer symbol;
  EXPECT_EQ(GetCommentText(s, d, "ABCDE", "Symbol", symbol.data(), 100), 1) << "read for a series of five";
  EXPECT_EQ(symbol.text(), "AB");
  ASSERT_GE(f_.endSessions(f_), 1);
  EXPECT_EQ(SetCommentText(s, d, t, "Symbol", "FIVE5", 0), 1) << "a text of five";
  ASSERT_GE(f_.endSessions(f_), 1);
  Buffer five;
  EXPECT_EQ(GetCommentText(s, d, t, "Symbol", five.data(), 100), 1);
  EXPECT_EQ(five.text(), "FIVE5");
}

// ---- Failures inside the driver ----

TEST_P(DriverConformance, AnExceptionInsideTheDriverIsCaughtAtItsBoundary) {
  if (!f_.throwingTable) GTEST_SKIP() << "the driver has no way to make a failing table";
  // The throwingTable pair names a database and a table that make the driver throw.
  const char *s = f_.server.c_str(), *d = f_.throwingTable->first.c_str(), *t = f_.throwingTable->second.c_str();
  // Calls that return a count or a status give NV_DRIVER_EXCEPTION.
  EXPECT_EQ(OpenTable(s, d, t), NV_DRIVER_EXCEPTION);
  EXPECT_EQ(NumColumns(s, d, t), NV_DRIVER_EXCEPTION);
  EXPECT_EQ(NumRecords(s, d, t, 0, kInf), NV_DRIVER_EXCEPTION);
  // Date calls give +infinity instead, as for an unknown table.
  EXPECT_EQ(FirstDateTime(s, d, t), kInf);
  EXPECT_EQ(LastDateTime(s, d, t), kInf);
  EXPECT_EQ(GetRecordDate(s, d, t, 0), kInf);
  double values[4] = {-1, -1, -1, -1};
  EXPECT_EQ(GetDates(s, d, t, 0, kInf, values, 4), NV_DRIVER_EXCEPTION);
  // The array kept its -1, so the failed call wrote nothing into it.
  EXPECT_EQ(values[0], -1);
  Buffer name;  // an escaped exception leaves the caller's buffer as it was
  EXPECT_EQ(GetColumnName(s, d, t, 0, name.data(), 100), NV_DRIVER_EXCEPTION);
  EXPECT_TRUE(name.untouched());
}
