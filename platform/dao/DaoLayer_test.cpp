// The layer on real files: metadata that survives reopening, Jet's rules raised as errors, seeks
// and moves, and transactions.
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

using namespace dao;

namespace {

// Passed unchanged through Database::Create to CreateCatalog.
const char* const kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

// A field made with the default order reads back as 1033 in MetadataSurvivesReopen; order 0 is
// always passed explicitly.
FieldInfo TextField(const std::string& name, int size, bool required, bool zeroLength, int collate = kCollateGeneral) {
  FieldInfo field;
  field.name = name;
  field.type = kTypeText;
  field.size = size;
  field.required = required;
  field.allowZeroLength = zeroLength;
  field.collatingOrder = collate;
  return field;
}

// Numbers and dates carry kFieldFixed | kFieldUpdatable and read back as attributes 0x21, where
// text fields read back as 0x20.
FieldInfo NumberField(const std::string& name, int type = kTypeDouble) {
  FieldInfo field;
  field.name = name;
  field.type = type;
  field.attributes = kFieldFixed | kFieldUpdatable;
  return field;
}

// The positional flags are not named here; MetadataSurvivesReopen reads such an index back as
// primary, unique and required.
IndexInfo PrimaryKey(const std::string& field) { return {"PrimaryKey", {{field}}, true, true, false, false, true}; }

// Returns the code of a DaoError the action raised, or 0; any other exception escapes to the test.
int ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const DaoError& error) {
    return error.Code();
  }
  return 0;
}

class DaoLayerTest : public ::testing::Test {
 protected:
  // Create raises kErrDatabaseExists if layer.mdb is already in the folder, so each test needs it
  // absent.
  void SetUp() override {
    path_ = (nvtest::TestFolder() / "layer.mdb").string();
    db_.Create(path_, kLocale);
  }

  // A series-like table "Quotes": "Date" primary key, "Close" double.
  void MakeQuotes(const std::vector<double>& dates) {
    TableDef def(db_);
    def.Create("Quotes");
    def.CreateField(NumberField("Date", kTypeDate));
    def.CreateField(NumberField("Close"));
    def.CreateIndex(PrimaryKey("Date"));
    def.Append();
    Recordset rs(db_);
    rs.Open("Quotes");
    for (double date : dates) {
      rs.AddNew();
      rs.SetValue(0, Value::Date(date));
      // Close is ten times the date, so a record's fields can be told from its key, as the sum 1 +
      // 20 + 3 below relies on.
      rs.SetValue(1, Value::Number(date * 10));
      rs.Update();
    }
  }

  // MoveFirst raises kErrNoCurrentRecord on an empty recordset, so an empty one returns early.
  std::vector<double> Dates(Recordset& rs) {
    std::vector<double> dates;
    if (rs.RecordCount() == 0) return dates;
    for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) dates.push_back(rs.GetValue("Date").number);
    return dates;
  }

  std::string path_;
  Database db_;
};

TEST_F(DaoLayerTest, MetadataSurvivesReopen) {
  TableDef def(db_);
  def.Create("Comments", kTableHidden);
  def.CreateField(TextField("SeriesName", 64, true, false));
  def.CreateField(NumberField("Weight"));
  def.CreateField(NumberField("When", kTypeDate));
  def.CreateIndex(PrimaryKey("SeriesName"));
  def.Append();
  FieldInfo added = TextField("Note", 255, false, true, 0);
  added.ordinal = 3;
  // Added after Append with ordinal 3, so it reads back as the fourth field.
  def.CreateField(added);
  // After closing and reopening, every value below comes from the layer's metadata in the file,
  // not from the TableDef in memory.
  db_.Close();

  db_.Open(path_, false, false, "");
  TableDef reread(db_);
  reread.Open("COMMENTS");  // names without case, kept in their case
  EXPECT_EQ(reread.Name(), "Comments");
  EXPECT_EQ(reread.Attributes(), kTableHidden);
  // Numbers report size 8 though none was set; the text field made with the default order reports
  // 1033.
  struct Expected {
    const char* name;
    int type, size;
    long attributes;
    bool required, zeroLength;
    int collate;
  } expected[] = {{"SeriesName", kTypeText, 64, 0x20, true, false, 1033},
                  {"Weight", kTypeDouble, 8, 0x21, false, false, 0},
                  {"When", kTypeDate, 8, 0x21, false, false, 0},
                  {"Note", kTypeText, 255, 0x20, false, true, 0}};
  ASSERT_EQ(reread.FieldCount(), 4);
  for (int i = 0; i < 4; ++i) {
    const FieldInfo& field = reread.Field(i);
    SCOPED_TRACE(field.name);
    EXPECT_EQ(field.name, expected[i].name);
    EXPECT_EQ(field.type, expected[i].type);
    EXPECT_EQ(field.size, expected[i].size);
    EXPECT_EQ(field.attributes, expected[i].attributes);
    EXPECT_EQ(field.required, expected[i].required);
    EXPECT_EQ(field.allowZeroLength, expected[i].zeroLength);
    EXPECT_EQ(field.collatingOrder, expected[i].collate);
  }
  ASSERT_EQ(reread.IndexCount(), 1);
  const IndexInfo& index = reread.Index(0);
  EXPECT_EQ(index.name, "PrimaryKey");
  ASSERT_EQ(index.fields.size(), 1u);
  EXPECT_EQ(index.fields[0].name, "SeriesName");
  EXPECT_TRUE(index.primary && index.unique && index.required);

  // The user's tables come first, by name; the layer's own follow as system objects.
  ASSERT_GE(db_.TableDefCount(), 2);
  EXPECT_EQ(db_.TableDefInfo(0).name, "Comments");
  EXPECT_EQ(db_.TableDefInfo(0).attributes, kTableHidden);
  // Every entry after the user's single table must carry kTableSystem; how many there are depends
  // on CreateCatalog.
  for (int i = 1; i < db_.TableDefCount(); ++i) {
    EXPECT_EQ(db_.TableDefInfo(i).attributes & kTableSystem, kTableSystem) << db_.TableDefInfo(i).name;
  }
}

TEST_F(DaoLayerTest, SeeksHitAndMiss) {
  // Inserted out of order, so the index walk, not insertion, gives 10, 20, 30.
  MakeQuotes({30, 10, 20});
  Recordset rs(db_);
  rs.Open("Quotes");
  // Index names match without case, like table and field names.
  rs.SetIndex("primarykey");
  EXPECT_EQ(Dates(rs), (std::vector<double>{10, 20, 30}));
  // Each row gives the operator, key, whether a record matches and the date expected; for >= 25
  // the first key not below 25 is 30, for <= 25 the last key not above it is 20, and a miss leaves
  // no current record.
  struct Case {
    const char* op;
    double key;
    bool found;
    double date;
  } cases[] = {{"=", 20, true, 20},  {"=", 25, false, 0},  {">=", 25, true, 30}, {">=", 20, true, 20},
               {">", 20, true, 30},  {"<=", 25, true, 20}, {"<=", 30, true, 30}, {"<", 20, true, 10},
               {">=", 31, false, 0}, {"<=", 5, false, 0},  {"<", 10, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.op) + std::to_string(c.key));
    ASSERT_EQ(rs.Seek(c.op, Value::Date(c.key)), c.found);
    if (c.found)
      EXPECT_EQ(rs.GetValue("date").number, c.date);
    else
      EXPECT_EQ(ErrorOf([&] { rs.GetValue(0); }), kErrNoCurrentRecord);
  }
  // A seek leaves the cursor where a walk goes on.
  ASSERT_TRUE(rs.Seek("=", Value::Date(10)));
  // After seeking 10, MoveNext reaches 20 and two MovePrevious go back past 10 to BOF.
  rs.MoveNext();
  EXPECT_EQ(rs.GetValue(0).number, 20);
  rs.MovePrevious();
  rs.MovePrevious();
  EXPECT_TRUE(rs.IsBOF());
  rs.MoveLast();
  EXPECT_EQ(rs.GetValue(0).number, 30);
  rs.MoveFirst();
  // Move(2) from the first record lands on the third, 30; another Move(2) would go past the end
  // and raises.
  rs.Move(2);
  EXPECT_EQ(rs.GetValue(0).number, 30);
  EXPECT_EQ(ErrorOf([&] { rs.Move(2); }), kErrNoCurrentRecord);
}

TEST_F(DaoLayerTest, JetRulesRaiseErrorsAndChangeNothing) {
  TableDef def(db_);
  def.Create("Catalog");
  // Company takes at most three characters, is required and refuses zero length; Short takes two,
  // allows zero length and has order 0.
  def.CreateField(TextField("Company", 3, true, false));
  def.CreateField(TextField("Short", 2, false, true, 0));
  // The index that the duplicate-key case trips and that the Seeks below use.
  def.CreateIndex({"CompanyIndex", {{"Company"}}, true, true, false, false, true});
  def.Append();
  Recordset rs(db_);
  rs.Open("Catalog");
  rs.SetIndex("CompanyIndex");
  rs.AddNew();
  rs.SetValue("company", Value::Text("Abé"));  // three characters, four bytes
  rs.SetValue("Short", Value::Text(""));       // zero length allowed here
  rs.Update();

  // Each case adds one record and expects its code, 0 meaning stored; the first Xy is stored, so
  // the second is a duplicate; éééé has four characters where three fit, and abc three where Short
  // takes two.
  struct Case {
    const char* what;
    Value company, shortName;
    int error;
  } cases[] = {
      {"duplicate key", Value::Text("Xy"), Value::Null(), 0},
      {"duplicate key", Value::Text("Xy"), Value::Null(), kErrDuplicateKey},
      {"text keys of order 1033 compare without case", Value::Text("aBÉ"), Value::Null(), 0},
      {"over-long multi-byte text", Value::Text("éééé"), Value::Null(), kErrFieldTooSmall},
      {"over-long text in a field of order 0", Value::Text("Q"), Value::Text("abc"), kErrFieldTooSmall},
      {"null in a required field", Value::Null(), Value::Null(), kErrRequired},
      {"zero length refused", Value::Text(""), Value::Null(), kErrZeroLength},
      {"number converted to text", Value::Number(12), Value::Null(), 0},
  };
  // Starts from the one record added above and rises only for cases that were stored.
  long count = rs.RecordCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int error = ErrorOf([&] {
      rs.AddNew();
      rs.SetValue(0, c.company);
      rs.SetValue(1, c.shortName);
      rs.Update();
    });
    // Runs after every case, failed or not, so each AddNew starts without a pending record.
    rs.CancelUpdate();
    // "Abé" and "aBÉ" differ beyond ASCII, so both stand; "Xy" twice does not.
    EXPECT_EQ(error, c.error);
    if (error == 0) ++count;
    EXPECT_EQ(rs.RecordCount(), count);
  }
  // XY finds Xy because the default order compares ASCII letters without case, while é and É stay
  // apart.
  ASSERT_TRUE(rs.Seek("=", Value::Text("XY")));
  EXPECT_EQ(rs.GetValue(0).text, "Xy");
  // The number 12 was stored in Company as the text 12.
  ASSERT_TRUE(rs.Seek("=", Value::Text("12")));
  EXPECT_EQ(ErrorOf([&] { rs.GetValue("NoSuchField"); }), kErrItemNotFound);
  // An edit that breaks a rule leaves the record as it was.
  ASSERT_TRUE(rs.Seek("=", Value::Text("abé")));
  // Changing Abé's key to XY collides with Xy; the failed Update and CancelUpdate leave Abé where
  // the next Seek finds it.
  rs.Edit();
  rs.SetValue(0, Value::Text("XY"));
  EXPECT_EQ(ErrorOf([&] { rs.Update(); }), kErrDuplicateKey);
  rs.CancelUpdate();
  ASSERT_TRUE(rs.Seek("=", Value::Text("Abé")));
  // After CancelUpdate no edit is pending, so SetValue raises kErrNotInEdit.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(0, Value::Text("x")); }), kErrNotInEdit);
}

TEST_F(DaoLayerTest, NamesFollowJetRules) {
  // Each name is tried as a new table: 64 characters pass and 65 fail; quotes and non-ASCII pass;
  // a dot, !, `, [, ], a leading space or a tab fail; PLAIN meets Plain without case, and
  // MSysTables meets a table already in the file.
  struct Case {
    std::string name;
    int error;
  } cases[] = {{"Plain", 0},
               {"With \"quote\" and 'apostrophe'", 0},
               {std::string(64, 'n'), 0},
               {"Ünïcödé", 0},
               {std::string(65, 'n'), kErrInvalidName},
               {"", kErrInvalidName},
               {"a.b", kErrInvalidName},
               {"a!b", kErrInvalidName},
               {"a`b", kErrInvalidName},
               {"a[b", kErrInvalidName},
               {"a]b", kErrInvalidName},
               {" leading", kErrInvalidName},
               {"tab\there", kErrInvalidName},
               {"PLAIN", kErrTableExists},
               {"MSysTables", kErrTableExists}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ErrorOf([&] {
                TableDef def(db_);
                def.Create(c.name);
                def.CreateField(NumberField("Date", kTypeDate));
                def.Append();
              }),
              c.error);
  }
  // A name with a quote works through every statement.
  const std::string quoted = "With \"quote\" and 'apostrophe'";
  TableDef def(db_);
  def.Open(quoted);
  // Set below as say "X", so the name must match without case and survive quoting in every
  // statement.
  FieldInfo field = NumberField("Say \"x\"");
  def.CreateField(field);
  Recordset rs(db_);
  rs.Open(quoted);
  rs.AddNew();
  rs.SetValue("say \"X\"", Value::Number(1.5));
  // Field 0 is the table's Date; field 1, read below, is the one just added.
  rs.SetValue(0, Value::Date(1));
  rs.Update();
  rs.MoveFirst();
  EXPECT_EQ(rs.GetValue(1).number, 1.5);
  // Closed before the schema changes below, which a table in use refuses.
  rs.Close();
  // The duplicate check ignores case, so say "x" clashes with Say "x".
  EXPECT_EQ(ErrorOf([&] { def.CreateField(NumberField("say \"x\"")); }), kErrDuplicateName);
  // 255 fields at most.
  for (int i = def.FieldCount(); i < kMaxFields; ++i) def.CreateField(NumberField("F" + std::to_string(i)));
  EXPECT_EQ(def.FieldCount(), kMaxFields);
  EXPECT_EQ(ErrorOf([&] { def.CreateField(NumberField("OneTooMany")); }), kErrTooManyFields);
}

TEST_F(DaoLayerTest, CursorStaysPutAfterAddNewAndEmptyTableIsBothEnds) {
  MakeQuotes({});
  Recordset rs(db_);
  rs.Open("Quotes");
  rs.SetIndex("PrimaryKey");
  // An empty table is at both BOF and EOF, and MoveFirst raises.
  EXPECT_TRUE(rs.IsBOF() && rs.IsEOF());
  EXPECT_EQ(ErrorOf([&] { rs.MoveFirst(); }), kErrNoCurrentRecord);
  rs.AddNew();
  rs.SetValue(0, Value::Date(20));
  rs.Update();
  rs.MoveFirst();
  rs.AddNew();
  rs.SetValue(0, Value::Date(10));  // lands before the current record in index order
  rs.Update();
  // The added record does not become current: the cursor stays on 20, and the next step after it
  // is the end.
  EXPECT_EQ(rs.GetValue(0).number, 20);
  rs.MoveNext();
  EXPECT_TRUE(rs.IsEOF());
  EXPECT_EQ(Dates(rs), (std::vector<double>{10, 20}));
  // A deleted record has no values; the walk goes on after it.
  rs.MoveFirst();
  // Delete keeps the cursor on the gone record; its values raise kErrRecordDeleted, and MoveNext
  // goes on to 20.
  rs.Delete();
  EXPECT_EQ(ErrorOf([&] { rs.GetValue(0); }), kErrRecordDeleted);
  rs.MoveNext();
  EXPECT_EQ(rs.GetValue(0).number, 20);
  // Dates are checked: NaN and out-of-range dates are refused.
  rs.AddNew();
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(0, Value::Number(std::nan(""))); }), kErrConversion);
  // 1e9 is out of range as a date and is refused at SetValue, before any Update.
  EXPECT_EQ(ErrorOf([&] { rs.SetValue(0, Value::Number(1e9)); }), kErrConversion);
  rs.CancelUpdate();
}

TEST_F(DaoLayerTest, FieldsDeleteUnlessIndexedOrInUse) {
  MakeQuotes({1, 2});
  TableDef def(db_);
  def.Open("Quotes");
  def.CreateField(NumberField("Volume"));
  Recordset rs(db_);
  rs.Open("Quotes");
  // With rs open on Quotes, dropping a field or the table raises kErrTableInUse and changes
  // nothing.
  EXPECT_EQ(ErrorOf([&] { def.DeleteField("Volume"); }), kErrTableInUse);
  EXPECT_EQ(ErrorOf([&] { db_.DeleteTableDef("Quotes"); }), kErrTableInUse);
  rs.Close();
  // Date is in the primary key and cannot go; Close, named here in lower case, can.
  EXPECT_EQ(ErrorOf([&] { def.DeleteField("Date"); }), kErrFieldInIndex);
  def.DeleteField("close");
  EXPECT_EQ(def.FieldCount(), 2);
  // The ordinals close up, leaving Date and then Volume.
  EXPECT_EQ(def.Field(1).name, "Volume");
  rs.Open("Quotes");
  rs.SetIndex("PrimaryKey");
  EXPECT_EQ(Dates(rs), (std::vector<double>{1, 2}));
  rs.MoveFirst();
  // Volume was added after the rows, so they read null in it.
  EXPECT_TRUE(rs.GetValue("Volume").IsNull());
  rs.Close();
  db_.DeleteTableDef("quotes");
  // After the drop the table can no longer be opened.
  EXPECT_EQ(ErrorOf([&] { def.Open("Quotes"); }), kErrObjectNotFound);
}

TEST_F(DaoLayerTest, TransactionsRollBackAndCommit) {
  MakeQuotes({1, 2, 3});
  Recordset rs(db_);
  rs.Open("Quotes");
  rs.SetIndex("PrimaryKey");
  // At depth 0, BeginTrans settles the recordsets and takes the write lock with BEGIN IMMEDIATE.
  db_.BeginTrans();
  rs.MoveFirst();
  rs.Delete();
  rs.AddNew();
  rs.SetValue(0, Value::Date(9));
  rs.Update();
  db_.BeginTrans();  // nested
  rs.AddNew();
  rs.SetValue(0, Value::Date(8));
  rs.Update();
  db_.CommitTrans();
  // The inner CommitTrans only released its savepoint, so this outer Rollback undoes the delete
  // and both adds, 9 and 8, leaving 1, 2, 3.
  db_.Rollback();
  EXPECT_EQ(Dates(rs), (std::vector<double>{1, 2, 3}));
  db_.BeginTrans();
  rs.AddNew();
  rs.SetValue(0, Value::Date(4));
  rs.Update();
  db_.CommitTrans();
  EXPECT_EQ(Dates(rs), (std::vector<double>{1, 2, 3, 4}));
  // The depth is back to 0, so a further CommitTrans raises.
  EXPECT_EQ(ErrorOf([&] { db_.CommitTrans(); }), kErrNoTransaction);
  // Closing the database closes its recordsets and drops an open transaction.
  db_.BeginTrans();
  rs.MoveFirst();
  rs.Delete();
  // Close closes rs and rolls back the open transaction, so deleting 1 is lost and four records
  // remain after reopening.
  db_.Close();
  EXPECT_FALSE(rs.IsOpen());
  db_.Open(path_);
  rs.Open("Quotes");
  EXPECT_EQ(rs.RecordCount(), 4);
}

// A walk reads fields as it needs them and keeps its place while another recordset writes; an
// edit writes only the fields it set.
TEST_F(DaoLayerTest, FieldsReadLazilyStayRightAcrossWrites) {
  MakeQuotes({1, 2, 3, 4});
  TableDef def(db_);
  def.Open("Quotes");
  // Added after the rows, so every record starts with Volume null.
  def.CreateField(NumberField("Volume"));
  Recordset walker(db_), writer(db_);
  walker.Open("Quotes");
  walker.SetIndex("PrimaryKey");
  writer.Open("Quotes");
  writer.SetIndex("PrimaryKey");
  double sum = 0;
  int row = 0;
  // row counts the records visited; sum takes the date on even rows and Close, ten times the date,
  // on odd rows.
  for (walker.MoveFirst(); !walker.IsEOF(); walker.MoveNext(), ++row) {
    // Alternate fields per record, then both: the walk must never lose its place.
    const double date = walker.GetValue(0).number;
    sum += row % 2 ? walker.GetValue("Close").number : date;
    // On the second record, date 2, the writer sets Volume to 77 while the walker stands there.
    if (row == 1) {
      ASSERT_TRUE(writer.Seek("=", Value::Date(date)));
      writer.Edit();
      writer.SetValue("Volume", Value::Number(77));
      writer.Update();
    }
    // On the third record the writer deletes the fourth, so the walk ends after three.
    if (row == 2) {
      ASSERT_TRUE(writer.Seek("=", Value::Date(4)));
      writer.Delete();
    }
  }
  EXPECT_EQ(row, 3);  // the fourth record went while the walk was on the third
  // 1 from row 0, Close 20 from row 1, 3 from row 2.
  EXPECT_EQ(sum, 1 + 20 + 3);
  ASSERT_TRUE(walker.Seek("=", Value::Date(2)));
  EXPECT_EQ(walker.GetValue("Close").number, 20);  // the edit left the other fields alone
  EXPECT_EQ(walker.GetValue("Volume").number, 77);
  // Deleted while the walker stands on 2, so the MoveNext below must skip both 3 and the
  // earlier-deleted 4.
  ASSERT_TRUE(writer.Seek("=", Value::Date(3)));
  writer.Delete();
  walker.MoveNext();  // past the records the other recordset deleted
  EXPECT_TRUE(walker.IsEOF());
  walker.MovePrevious();
  EXPECT_EQ(walker.GetValue(0).number, 2);
}

TEST_F(DaoLayerTest, WritesSurviveAProcessThatExitsWithoutClosing) {
  MakeQuotes({1});
  // The child writes through its own Database and ends with _exit; the parent then expects the
  // record 2 in the file, so it must be there without any close.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    Database other;
    other.Open(path_);
    Recordset rs(other);
    rs.Open("Quotes");
    rs.AddNew();
    rs.SetValue(0, Value::Date(2));
    rs.Update();
    _exit(0);  // no close, no destructors
  }
  int status = 0;
  waitpid(child, &status, 0);
  // An exception in the child ends it abnormally, and this check fails.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  Recordset rs(db_);
  rs.Open("Quotes");
  rs.SetIndex("PrimaryKey");
  EXPECT_EQ(Dates(rs), (std::vector<double>{1, 2}));
}

TEST_F(DaoLayerTest, ASecondWriterWaitsForTheLock) {
  MakeQuotes({1});
  Database other;
  other.Open(path_);
  // db_ takes the write lock at once with BEGIN IMMEDIATE and holds it through the insert of 2.
  db_.BeginTrans();
  Recordset mine(db_);
  mine.Open("Quotes");
  mine.AddNew();
  mine.SetValue(0, Value::Date(2));
  mine.Update();
  std::atomic<bool> writing{false}, committing{false};
  // Waits until the other connection is about to write, holds the lock 300 ms longer, then
  // commits; the other Update must wait in SQLite's busy handler, well inside its 5000 ms timeout.
  std::thread release([&] {
    while (!writing) std::this_thread::yield();
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the lock held while the other writes
    committing = true;
    db_.CommitTrans();
  });
  Recordset theirs(other);
  theirs.Open("Quotes");
  theirs.AddNew();
  theirs.SetValue(0, Value::Date(3));
  writing = true;
  EXPECT_EQ(ErrorOf([&] { theirs.Update(); }), 0);
  // committing is set just before the commit, so true here shows the Update returned only once the
  // lock was being given up.
  EXPECT_TRUE(committing) << "written while the first writer held the lock";
  release.join();
  // Three records: 1, the committed 2, and 3.
  EXPECT_EQ(theirs.RecordCount(), 3);
}

}  // namespace
