// The store's files: a new file, a file left without comments table, the rule that the comment
// rows list the series, comments, names, deletion, the open-table queue, a process exit, and files
// the store refuses.
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"

#include "drivers/framework/core/NvNameQueue.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>

namespace {

constexpr double kNo = std::numeric_limits<double>::infinity();

dao::FieldInfo Field(const std::string& name, int type) {
  dao::FieldInfo field;
  field.name = name;
  field.type = type;
  field.size = type == dao::kTypeText ? 50 : 8;
  return field;
}

// A table made by another program through the layer: no index, any first field.
void MakeTable(dao::Database& db, const std::string& name, std::vector<dao::FieldInfo> fields, long attributes = 0) {
  dao::TableDef def(db);
  def.Create(name, attributes);
  for (const auto& field : fields) def.CreateField(field);
  def.Append();
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override { path_ = (nvtest::TestFolder() / "store.mdb").string(); }
  std::string path_;
};

TEST_F(StoreTest, NewFileGetsTheHiddenCommentsTable) {
  {
    NvTimeSeriesDaoDB file;
    file.SetName(path_);
    ASSERT_EQ(file.Open(), 1);
    EXPECT_EQ(file.Open(), 1);
    EXPECT_TRUE(file.Names().empty());
    EXPECT_EQ(file.NumComments(), 0);
  }
  dao::Database db;
  db.Open(path_);
  EXPECT_EQ(db.TableDefInfo(0).name, "TimeSeriesComments");
  EXPECT_EQ(db.TableDefInfo(0).attributes, dao::kTableHidden);
  dao::TableDef def(db);
  def.Open("TimeSeriesComments");
  ASSERT_EQ(def.FieldCount(), 1);
  EXPECT_EQ(def.Field(0).name, "SeriesName");
  EXPECT_EQ(def.Field(0).size, 64);
  EXPECT_TRUE(def.Field(0).required);
  ASSERT_EQ(def.IndexCount(), 1);
  EXPECT_TRUE(def.Index(0).primary);
}

TEST_F(StoreTest, FileWithoutCommentsTableListsItsDateFirstTables) {
  {
    dao::Database db;
    db.Create(path_, "");
    MakeTable(db, "IBM", {Field("Date", dao::kTypeDate), Field("Close", dao::kTypeDouble)});
    MakeTable(db, "Addresses", {Field("Name", dao::kTypeText), Field("Date", dao::kTypeDate)});
    MakeTable(db, "Hidden", {Field("Date", dao::kTypeDate)}, dao::kTableHidden);
    dao::Recordset rs(db);
    rs.Open("IBM");
    rs.AddNew();
    rs.SetValue("Date", dao::Value::Date(3));
    rs.Update();
  }
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  EXPECT_EQ(file.Names(), (std::vector<std::string>{"Hidden", "IBM"}));
  NvTimeSeriesDaoTable* ibm = file.Find("IBM");
  ASSERT_TRUE(ibm);
  ASSERT_EQ(ibm->Open(), 1);  // the date index is made on first open
  EXPECT_EQ(ibm->FirstDate(), 3);
  ASSERT_EQ(file.SetCommentText("IBM", "Symbol", "IBM"), 1);  // the row is there
  EXPECT_EQ(file.SetCommentText("Addresses", "Symbol", "x"), 0);
  file.Close();
  // Now the rows list the series: the same file reopens to the same list.
  NvTimeSeriesDaoDB again;
  again.SetName(path_);
  ASSERT_EQ(again.Open(), 1);
  EXPECT_EQ(again.Names(), (std::vector<std::string>{"Hidden", "IBM"}));
  EXPECT_EQ(again.GetCommentText("IBM", "Symbol"), "IBM");
}

TEST_F(StoreTest, CommentRowsAloneListTheSeries) {
  {
    NvTimeSeriesDaoDB file;
    file.SetName(path_);
    ASSERT_EQ(file.Open(), 1);
    ASSERT_EQ(file.CreateSeries("Kept"), 1);
    ASSERT_EQ(file.CreateSeries("Dropped"), 1);
    EXPECT_EQ(file.CreateSeries("Kept"), 0);
  }
  {
    dao::Database db;
    db.Open(path_);
    MakeTable(db, "Stranger", {Field("Date", dao::kTypeDate)});
    db.DeleteTableDef("Dropped");
  }
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  EXPECT_EQ(file.Names(), (std::vector<std::string>{"Dropped", "Kept"}));
  EXPECT_EQ(file.Find("Dropped")->Open(), 0);
  EXPECT_EQ(file.Find("Kept")->Open(), 1);
}

TEST_F(StoreTest, Comments) {
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  ASSERT_EQ(file.CreateSeries("MSFT"), 1);
  ASSERT_EQ(file.CreateSeries("IBM"), 1);
  // "File" is no comment, and the key field's name would rename the series' row; field names
  // ignore case, so neither is taken in any case (a "FILE" field would answer reads of "File").
  for (const char* reserved : {"File", "FILE", "file", "SeriesName", "seriesname", "SERIESNAME"})
    EXPECT_EQ(file.SetCommentText("MSFT", reserved, "x"), 0) << reserved;
  EXPECT_EQ(file.NumComments(), 0);
  EXPECT_EQ(file.GetCommentText("MSFT", "File"), std::nullopt);
  EXPECT_EQ(file.GetCommentText("MSFT", "SeriesName"), "MSFT");
  ASSERT_EQ(file.SetCommentText("MSFT", "Symbol", "MSFT"), 1);
  ASSERT_EQ(file.SetCommentText("MSFT", "Exchange", "NASDAQ"), 1);
  EXPECT_EQ(file.NumComments(), 2);
  EXPECT_EQ(file.GetCommentName(1), "Exchange");
  EXPECT_EQ(file.GetCommentName(2), std::nullopt);
  EXPECT_EQ(file.FindCommentField("Exchange"), 1);
  EXPECT_EQ(file.FindCommentField("exchange"), -1);  // exact
  // Field access ignores case: "symbol" writes "Symbol" and adds no field.
  ASSERT_EQ(file.SetCommentText("MSFT", "symbol", "msft"), 1);
  EXPECT_EQ(file.NumComments(), 2);
  EXPECT_EQ(file.GetCommentText("MSFT", "Symbol"), "msft");
  EXPECT_EQ(file.GetCommentText("IBM", "Symbol"), std::nullopt);  // row without text
  EXPECT_EQ(file.GetCommentText("Nope", "Symbol"), std::nullopt);
  EXPECT_EQ(file.GetCommentText("MSFT", "Nope"), std::nullopt);
  EXPECT_EQ(file.SetCommentText("Nope", "Symbol", "x"), 0);
  // Texts of 255 characters fit and come back cut to 254; longer ones are refused.
  const std::string notes(255, 'n');
  ASSERT_EQ(file.SetCommentText("MSFT", "SeriesNotes", notes.c_str()), 1);
  EXPECT_EQ(file.GetCommentText("MSFT", "SeriesNotes"), std::string(254, 'n'));
  EXPECT_EQ(file.SetCommentText("MSFT", "SeriesNotes", std::string(256, 'x').c_str()), 0);
  EXPECT_EQ(file.GetCommentText("MSFT", "SeriesNotes"), std::string(254, 'n'));
  const std::string wide(255, 'e');  // 255 two-byte characters fit as well
  std::string accents;
  for (int i = 0; i < 255; ++i) accents += "é";
  ASSERT_EQ(file.SetCommentText("IBM", "SeriesNotes", accents.c_str()), 1);
  EXPECT_EQ(file.GetCommentText("IBM", "SeriesNotes")->size(), 254u * 2);
  // The new comment field is a text of 255 at the end of the comments table.
  file.Close();
  dao::Database db;
  db.Open(path_);
  dao::TableDef def(db);
  def.Open("TimeSeriesComments");
  ASSERT_EQ(def.FieldCount(), 4);
  EXPECT_EQ(def.Field(3).name, "SeriesNotes");
  EXPECT_EQ(def.Field(3).size, 255);
  EXPECT_TRUE(def.Field(3).allowZeroLength);
}

TEST_F(StoreTest, SeriesNamesAndDeletion) {
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  const std::string longest(64, 'L');
  ASSERT_EQ(file.CreateSeries(longest), 1);
  EXPECT_EQ(file.SetCommentText(longest.c_str(), "Symbol", "L"), 1);
  // Over 64 characters no table can be made, so no series is left behind.
  EXPECT_EQ(file.CreateSeries(longest + "L"), 0);
  EXPECT_EQ(file.Find(longest + "L"), nullptr);
  ASSERT_EQ(file.CreateSeries("Doomed"), 1);
  ASSERT_EQ(file.SetCommentText("Doomed", "Symbol", "D"), 1);
  ASSERT_EQ(file.Find("Doomed")->Open(), 1);
  ASSERT_EQ(file.DeleteSeries("Doomed"), 1);
  EXPECT_EQ(file.DeleteSeries("Doomed"), 0);
  EXPECT_EQ(file.Names(), std::vector<std::string>{longest});
  EXPECT_EQ(file.GetCommentText(longest.c_str(), "Symbol"), "L");
  ASSERT_EQ(file.CreateSeries("Doomed"), 1);  // its old row went with it
  EXPECT_EQ(file.GetCommentText("Doomed", "Symbol"), std::nullopt);
}

// A deletion that fails after the table went (here another program's trigger keeps the comment
// rows) takes the table back: the series stays listed and readable, and can be deleted later.
TEST_F(StoreTest, DeletingASeriesRemovesTableAndRowTogether) {
  {
    NvTimeSeriesDaoDB file;
    file.SetName(path_);
    ASSERT_EQ(file.Open(), 1);
    ASSERT_EQ(file.CreateSeries("IBM"), 1);
    ASSERT_EQ(file.Find("IBM")->Open(), 1);
    ASSERT_EQ(file.Find("IBM")->AddRecord(100), 1);
  }
  sqlite3* raw = nullptr;
  ASSERT_EQ(sqlite3_open(path_.c_str(), &raw), SQLITE_OK);
  const char* keep = "CREATE TRIGGER keep BEFORE DELETE ON TimeSeriesComments BEGIN SELECT RAISE(ABORT, 'kept'); END";
  ASSERT_EQ(sqlite3_exec(raw, keep, nullptr, nullptr, nullptr), SQLITE_OK);

  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  EXPECT_EQ(file.DeleteSeries("IBM"), 0);
  EXPECT_EQ(file.Names(), std::vector<std::string>{"IBM"});
  ASSERT_EQ(file.Find("IBM")->Open(), 1);
  EXPECT_EQ(file.Find("IBM")->FirstDate(), 100);

  ASSERT_EQ(sqlite3_exec(raw, "DROP TRIGGER keep", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(raw);
  EXPECT_EQ(file.DeleteSeries("IBM"), 1);
  file.Close();
  ASSERT_EQ(file.Open(), 1);
  EXPECT_TRUE(file.Names().empty());
}

TEST_F(StoreTest, WritesSurviveAProcessThatExitsWithoutClosing) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    auto* file = new NvTimeSeriesDaoDB;  // never deleted: the process ends without closing
    file->SetName(path_);
    file->Open();
    file->CreateSeries("AAPL");
    NvTimeSeriesDaoTable* series = file->Find("AAPL");
    series->Open();
    series->AddColumn("Close");
    const double rows[] = {1, 2, 3, 1.5, 2.5, 3.5};
    series->SetData("Date,Close", kNo, kNo, rows, 6);
    file->SetCommentText("AAPL", "Symbol", "AAPL");
    _exit(0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  ASSERT_EQ(file.Names(), std::vector<std::string>{"AAPL"});
  NvTimeSeriesDaoTable* series = file.Find("AAPL");
  ASSERT_EQ(series->Open(), 1);
  double closes[3];
  ASSERT_EQ(series->GetColumn("Close", kNo, kNo, closes, 3), 1);
  EXPECT_EQ(closes[2], 3.5);
  EXPECT_EQ(file.GetCommentText("AAPL", "Symbol"), "AAPL");
}

TEST_F(StoreTest, RefusedFilesStayAsTheyAre) {
  std::string jet(4096, '\0');
  jet.replace(4, 15, "Standard Jet DB");
  std::ofstream(path_, std::ios::binary) << jet;
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  EXPECT_EQ(file.Open(), 0);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(file.CreateSeries("X"), 0);
  EXPECT_EQ(ReadAll(path_), jet);
  file.SetName((std::filesystem::path(path_).parent_path() / "no-folder" / "x.mdb").string());
  EXPECT_EQ(file.Open(), 0);
}

// The driver's closer: what CloseTable does with the queue's oldest table.
NvTimeSeriesDaoDB* g_queueFile = nullptr;
void CloseQueuedTable(const char* database, const char* table) {
  if (g_queueFile && g_queueFile->Name() == database) g_queueFile->Find(table)->Close();
}

TEST_F(StoreTest, TheFiftiethOpenTableClosesTheOldest) {
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  g_queueFile = &file;
  SetOpenTableCloser(CloseQueuedTable);
  const int before = OpenTableQueue().GetCount();
  std::vector<std::string> names;
  for (int i = 0; i < 50; ++i) {
    names.push_back("S" + std::to_string(100 + i));
    ASSERT_EQ(file.CreateSeries(names.back()), 1);
  }
  for (int i = 0; i < 49; ++i) ASSERT_EQ(file.Find(names[i])->Open(), 1);
  EXPECT_TRUE(file.Find(names[0])->IsOpen());
  ASSERT_EQ(file.Find(names[49])->Open(), 1);
  EXPECT_FALSE(file.Find(names[0])->IsOpen());
  EXPECT_TRUE(file.Find(names[1])->IsOpen());
  EXPECT_EQ(OpenTableQueue().GetCount(), before + 49);
  // A closed series leaves the queue, so the next open closes nothing.
  file.Find(names[10])->Close();
  ASSERT_EQ(file.Find(names[0])->Open(), 1);
  EXPECT_TRUE(file.Find(names[1])->IsOpen());
  file.Close();
  EXPECT_EQ(OpenTableQueue().GetCount(), before);
  SetOpenTableCloser(nullptr);
  g_queueFile = nullptr;
}

TEST_F(StoreTest, ACopyIsUnopenedWithTheSameSeries) {
  NvTimeSeriesDaoDB file;
  file.SetName(path_);
  ASSERT_EQ(file.Open(), 1);
  ASSERT_EQ(file.CreateSeries("A"), 1);
  file.Close();
  NvTimeSeriesDaoDB copy(file);
  EXPECT_FALSE(copy.IsOpen());
  EXPECT_EQ(copy.Names(), std::vector<std::string>{"A"});
  ASSERT_EQ(copy.Open(), 1);
  EXPECT_EQ(copy.Find("A")->Open(), 1);
  EXPECT_EQ(copy.Find("A")->Name(), "A");
}

}  // namespace
