/*
 * Holds the test driver's objects in memory. TestServers builds, on its first call, the single
 * server named after the module title, seeds it with the "Seeded" database, and registers
 * CloseOldest as the open-table queue's closer. A table's Open and Close add it to and remove it
 * from that queue, and Check makes every "Throw" table raise before any other test. Refusals are
 * read on each call from the table's "TestRefuse" comment, split by Split. Log lines go through
 * TestDriverLog, prefixed by the same module title.
 */
#include "drivers/testdrv/TestStore.h"

#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "common/NvUtil.h"
#include "drivers/framework/core/NvDriverExports.h"
#include "drivers/framework/core/NvNameQueue.h"
#include "drivers/framework/util/StringUtil.h"

namespace {

// Passed to TrackOpenTable on every Open as the queue's bound on open tables.
constexpr int kOpenTableLimit = 50;

// Computed once, on first use, from the address of TestServers, so the title belongs to the module
// that holds this code. Building it lazily lets the TestServers constructor and TestDriverLog use
// it whatever the order of static initialisation.
const std::string& Module() {
  static const std::string title = NvModuleTitle(reinterpret_cast<const void*>(&TestServers));
  return title;
}

// A null or empty list gives no items, so a table without "TestRefuse" or an empty column list
// yields an empty vector.
std::vector<std::string> Split(const char* list) {
  std::vector<std::string> items;
  if (list && *list) SplitList(list, ",", items);
  return items;
}

// Assumes a fresh server, so the Find calls after each Create are not checked. "Throwing" gets no
// data; its name alone makes Check throw.
void Seed(TestServer& server) {
  server.CreateDatabase("Seeded");
  TestDatabase& db = *server.Find("Seeded");
  db.CreateTable("Quotes");
  db.CreateTable("Throwing");
  NvTimeSeriesMemTable& t = db.Find("Quotes")->Data();
  const double days[] = {36526, 36527, 36528, 36529, 36530};  // 2000-01-01 .. 2000-01-05
  t.SetAllDates(days, 5);
  const char* columns[] = {"Open", "High", "Low", "Close", "Volume"};
  for (int c = 0; c < 5; ++c) {
    t.CreateColumn(c, columns[c]);
    // Row r of column c holds 100*(c+1)+r+0.25; for example Close (c=3) on row 2 is 402.25.
    for (int r = 0; r < 5; ++r) t.SetValue(r, c, 100.0 * (c + 1) + r + 0.25);
  }
  t.SetValue(2, 4, NoDate());  // a missing volume
  db.Find("Quotes")->Comments()["Symbol"] = "QTS";
}

// The queue closes the oldest table through this module's own CloseTable.
void CloseOldest(const char* database, const char* table) {
  TestDriverLog(std::string("evict ") + database + "/" + table);
  char server[260];
  // The module has one server, so index 0 names it; when no name comes back, nothing is closed.
  if (GetServerName(0, server, sizeof server)) CloseTable(server, database, table);
}

}  // namespace

// Reads the environment variable on every call and opens and closes the file each time, so every
// line is written out before returning. When the file cannot be opened, the line is dropped.
void TestDriverLog(const std::string& what) {
  const char* path = std::getenv("NV_TESTDRV_LOG");
  if (!path || !*path) return;
  if (FILE* f = std::fopen(path, "a")) {
    std::fprintf(f, "%s\t%s\n", Module().c_str(), what.c_str());
    std::fclose(f);
  }
}

NvNameObjPtrMap<TestServer>& TestServers() {
  // Built once, on the first call, which is the first call that reaches any server, database or
  // table.
  static struct Servers : NvNameObjPtrMap<TestServer> {
    Servers() {
      Add(Module().c_str(), 1);
      Find(Module().c_str())->SetName(Module().c_str());
      Seed(*Find(Module().c_str()));
      SetOpenTableCloser(&CloseOldest);
    }
  } servers;
  return servers;
}

// ---- Table ----

void TestTable::Check() const {
  // rfind at position 0 is a prefix test: "Throwing" matches, "NoThrow" does not.
  if (name_.rfind("Throw", 0) == 0) throw std::runtime_error("test table failure");
}

// Items must equal the operation exactly, so "SetColumn Close" refuses only writes to that column,
// and "SetColumn" refuses all of them.
bool TestTable::Refuses(const char* operation) const {
  auto it = comments_.find("TestRefuse");
  if (it == comments_.end()) return false;
  for (const std::string& item : Split(it->second.c_str()))
    if (item == operation) return true;
  return false;
}

// Check runs first, so a "Throw" table throws even when it also refuses opening; a refusal leaves
// open_ unchanged.
int TestTable::Open() {
  Check();
  if (Refuses("OpenTable")) return 0;
  open_ = true;
  TrackOpenTable(database_.c_str(), name_.c_str(), kOpenTableLimit);  // each use re-queues it
  return 1;
}

void TestTable::Close() {
  Check();
  open_ = false;
  ForgetOpenTable(database_.c_str(), name_.c_str());
}

// The comma operator runs Check before the open test, so a closed "Throw" table still throws.
double TestTable::FirstDate() const { return Check(), open_ ? data_.FirstDate() : NoDate(); }
double TestTable::LastDate() const { return Check(), open_ ? data_.LastDate() : NoDate(); }
int TestTable::NumColumns() const { return Check(), open_ ? data_.NumColumns() : 0; }
const char* TestTable::GetColumnName(int index) const { return data_.GetColumnName(index); }

int TestTable::NumRecordsInRange(double from, double to) const {
  Check();
  // The refusal is tested before the open state, so even a closed table answers -1.
  if (Refuses("NumRecords")) return -1;
  if (!open_ || data_.NumRows() == 0) return 0;
  // Counts the rows from the first index at or after from through the last at or before to; for
  // indices 1 and 3 that is 3. A range outside the data gives an end below the start, which max
  // turns into 0.
  return std::max(0, data_.RangeEndIndex(to) - data_.RangeStartIndex(from) + 1);
}

int TestTable::GetDates(double from, double to, double* dates, int count) {
  // The memtable's count is reduced to 1 when any dates were copied, otherwise 0.
  return data_.GetDates(from, to, dates, count) > 0 ? 1 : 0;
}
int TestTable::SetDates(double from, double to, const double* dates, int count) {
  return data_.SetDates(from, to, dates, count);
}
int TestTable::GetColumn(const char* column, double from, double to, double* values, int count) {
  if (Refuses("GetColumn")) return 0;
  return data_.GetColumnByName(column, from, to, values, count) > 0 ? 1 : 0;
}
int TestTable::SetColumn(const char* column, double from, double to, const double* values, int count) {
  // A null column is checked as "SetColumn " with nothing after the space.
  if (Refuses("SetColumn") || Refuses((std::string("SetColumn ") + (column ? column : "")).c_str())) return 0;
  return data_.SetColumnByName(column, from, to, values, count);
}

// The block is column-major: rows is count divided by the number of names (any remainder is
// ignored), and name j fills block[j*rows .. j*rows+rows-1]. For "Date,Close" with count 10, rows
// is 5, so the dates go to block[0..4] and Close to block[5..9]. "Date" is read from the row
// dates; any other unknown name answers 0. Slots past the range's end are not written.
int TestTable::GetData(const char* columns, double from, double to, double* block, int count) {
  std::vector<std::string> names = Split(columns);
  if (names.empty() || data_.NumRows() == 0) return 0;
  const int rows = count / static_cast<int>(names.size());
  const int s = data_.RangeStartIndex(from), e = data_.RangeEndIndex(to);
  for (size_t j = 0; j < names.size(); ++j) {
    const int column = data_.FindColumn(names[j].c_str());
    if (column < 0 && names[j] != "Date") return 0;
    for (int i = 0; i < rows && s + i <= e; ++i)
      block[j * rows + i] = column < 0 ? data_.DateAt(s + i) : data_.ValueAt(s + i, column);
  }
  return 1;
}

// Uses the same layout as GetData. The first name is never a value column: in the "Date" form it
// carries the dates, and otherwise its block column is skipped. Missing columns from the second
// name on are appended at the end.
int TestTable::SetData(const char* columns, double from, double to, const double* block, int count) {
  std::vector<std::string> names = Split(columns);
  if (names.empty() || Refuses("SetData")) return 0;
  const int rows = count / static_cast<int>(names.size());
  for (size_t j = 1; j < names.size(); ++j)
    if (!data_.HasColumn(names[j].c_str()) && !data_.CreateColumn(data_.NumColumns(), names[j].c_str())) return 0;
  if (names[0] == "Date") {
    // Replaces the rows of the range by the block's rows.
    data_.DeleteDates(from, to);
    // The record at to is removed on its own as well, so the end of the range goes whether or not
    // DeleteDates covers it.
    if (data_.HasDate(to)) data_.DeleteRecordByDate(to);
    for (int i = 0; i < rows; ++i) {
      const double date = block[i];
      // Block dates outside from..to are skipped, so no row is added outside the range that was
      // cleared.
      if (date < from || date > to) continue;
      data_.CreateRecord(date);
      for (size_t j = 1; j < names.size(); ++j)
        data_.SetValueByDate(date, data_.FindColumn(names[j].c_str()), block[j * rows + i]);
    }
    return 1;
  }
  // Without dates the block fills the rows of the range in order.
  if (data_.NumRows() == 0) return 0;
  // Block row i goes to table row s+i, and writing stops at the range's end or after rows rows,
  // whichever comes first.
  const int s = data_.RangeStartIndex(from), e = data_.RangeEndIndex(to);
  for (int i = 0; i < rows && s + i <= e; ++i)
    for (size_t j = 1; j < names.size(); ++j)
      data_.SetValue(s + i, data_.FindColumn(names[j].c_str()), block[j * rows + i]);
  return 1;
}

int TestTable::CreateColumn(int position, const char* name) { return data_.CreateColumn(position, name); }
int TestTable::DeleteColumnByName(const char* name) { return data_.DeleteColumnByName(name); }
double TestTable::GetRecordDate(int index) { return data_.DateAt(index); }
int TestTable::GetRecordByDate(double date, double* values, int count) {
  return data_.GetRecordByDate(date, values, count) ? 1 : 0;
}
int TestTable::SetRecordByDate(double date, const double* values, int count) {
  if (Refuses("SetRecord")) return 0;
  return data_.SetRecordByDate(date, values, count);
}
int TestTable::CreateRecord(double date) { return Refuses("CreateRecord") ? 0 : data_.CreateRecord(date); }
int TestTable::DeleteRecordByDate(double date) { return Refuses("DeleteRecord") ? 0 : data_.DeleteRecordByDate(date); }

// ---- Database ----

int TestDatabase::Close() {
  // Each open table closes and so leaves the open-table queue.
  ForEach([](const std::string&, TestTable& table) {
    if (table.IsOpen()) table.Close();
  });
  return 1;
}

int TestDatabase::CreateTable(const char* name) {
  // Any database whose name starts with "Refuse" creates no table.
  if (Name().rfind("Refuse", 0) == 0) return 0;
  // An empty name or an Add that fails, as for a name already present, answers 0.
  if (!name || !*name || !Add(name, 1)) return 0;
  Find(name)->SetName(name);
  // The table keeps its database's name so that Open and Close queue it under the right pair.
  Find(name)->SetDatabaseName(Name());
  return 1;
}

int TestDatabase::DeleteTable(const char* name) {
  TestTable* table = Find(name);
  if (!table) return 0;
  // The queue entry goes before Remove, so the queue never names a table that no longer exists.
  ForgetOpenTable(Name().c_str(), name);
  return Remove(name);
}

int TestDatabase::NumComments(const char* table) const {
  TestTable* t = Find(table);
  // Comments are a std::map ordered by string comparison, so CommentName's index follows that
  // order: "Symbol" comes before "TestRefuse".
  return t ? static_cast<int>(t->Comments().size()) : 0;
}

const char* TestDatabase::CommentName(const char* table, int index) const {
  TestTable* t = Find(table);
  if (!t || index < 0 || index >= static_cast<int>(t->Comments().size())) return nullptr;
  auto it = t->Comments().begin();
  // std::advance walks the map one step at a time; the index was already checked against its size.
  std::advance(it, index);
  return it->first.c_str();
}

bool TestDatabase::GetCommentText(const char* series, const char* comment, std::string& text) const {
  TestTable* t = Find(series);
  if (!t) return false;
  auto it = t->Comments().find(comment);
  if (it == t->Comments().end()) return false;
  text = it->second;
  return true;
}

int TestDatabase::SetCommentText(const char* series, const char* comment, const char* text) {
  TestTable* t = Find(series);
  if (!t || !*comment) return 0;
  // "TestRefuse" itself can always be set, so a test can lift a refusal of SetCommentText.
  if (std::string(comment) != "TestRefuse" && t->Refuses("SetCommentText")) return 0;
  // A null text erases the comment instead of storing it.
  if (text)
    t->Comments()[comment] = text;
  else
    t->Comments().erase(comment);
  return 1;
}

// For series "Quotes" and comments "Symbol,Other", the text is "Series
// Name,Symbol,Other\nQuotes,QTS,". An empty series list means every table, in map order. Unknown
// series are skipped, and the answer is always true.
bool TestDatabase::GetComments(const char* seriesList, const char* commentList, std::string& text) const {
  std::vector<std::string> series = Split(seriesList), comments = Split(commentList);
  if (series.empty()) ForEach([&](const std::string& name, TestTable&) { series.push_back(name); });
  text = "Series Name";
  for (const std::string& c : comments) text += "," + c;
  for (const std::string& s : series) {
    TestTable* t = Find(s.c_str());
    if (!t) continue;
    text += "\n" + s;
    for (const std::string& c : comments) {
      auto it = t->Comments().find(c);
      text += "," + (it == t->Comments().end() ? std::string() : it->second);
    }
  }
  return true;
}

int TestDatabase::SetComments(const char* seriesList, const char* commentList, const char* text) {
  std::vector<std::string> series = Split(seriesList), comments = Split(commentList), values = Split(text);
  // Values are matched to comments by position: missing ones become empty strings, and extra ones
  // are ignored.
  if (comments.empty()) return 0;
  if (series.empty()) ForEach([&](const std::string& name, TestTable&) { series.push_back(name); });
  for (const std::string& s : series)
    if (TestTable* t = Find(s.c_str()))
      for (size_t i = 0; i < comments.size(); ++i) t->Comments()[comments[i]] = i < values.size() ? values[i] : "";
  return 1;
}

// ---- Server ----

int TestServer::CreateDatabase(const char* name) {
  // An empty name or a failed Add answers 0.
  if (!name || !*name || !Add(name, 1)) return 0;
  Find(name)->SetName(name);
  return 1;
}

int TestServer::DeleteDatabase(const char* name) {
  TestDatabase* database = Find(name);
  if (!database) return 0;
  // Closing first takes the database's open tables out of the queue before Remove destroys them.
  database->Close();
  return Remove(name);
}
