/*
 * Keeps one store file open through the layer. Open opens or creates the file and makes sure the
 * hidden comments table exists. It then fills series_, either from that table's rows or, when the
 * table is new, by checking every non-system table. series_ owns one NvTimeSeriesDaoTable per
 * name. names_ is rebuilt from series_ after each change, so index i follows the map's byte order.
 * The comments cursor stays on the primary-key index, and comment reads and writes seek the series
 * row through it.
 */
#include "drivers/framework/dao/NvTimeSeriesDaoDB.h"

#include "drivers/framework/dao/DaoText.h"
#include "drivers/framework/util/FileUtil.h"
#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoNames.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"

namespace {

const char* const kCommentsTable = "TimeSeriesComments";
const char* const kSeriesNameField = "SeriesName";
const char* const kPrimaryKey = "PrimaryKey";
const char* const kLocale = ";LANGID=0x0409;CP=1252;COUNTRY=0";

void CreateCommentsTable(dao::Database& db) {
  dao::TableDef def(db);
  def.Create(kCommentsTable, dao::kTableHidden);
  dao::FieldInfo field;
  field.name = kSeriesNameField;
  field.type = dao::kTypeText;
  field.size = 64;
  field.attributes = dao::kFieldUpdatable;
  field.required = true;
  field.collatingOrder = dao::kCollateGeneral;
  def.CreateField(field);
  // This primary index is the one the comments cursor later sets by the name kPrimaryKey, so seeks
  // go by series name.
  def.CreateIndex({kPrimaryKey, {{kSeriesNameField}}, true, true, false, false, true});
  def.Append();
}

bool HasTable(dao::Database& db, const char* name) {
  try {
    // Any layer error on opening the definition, not only a missing table, counts as no table.
    dao::TableDef(db).Open(name);
    return true;
  } catch (const dao::DaoError&) {
    return false;
  }
}

}  // namespace

NvTimeSeriesDaoDB::NvTimeSeriesDaoDB() : db_(std::make_unique<dao::Database>()) {}

// Each copied series is pointed at the copy's own fresh database; the comments cursor is not
// copied.
NvTimeSeriesDaoDB::NvTimeSeriesDaoDB(const NvTimeSeriesDaoDB& other)
    : name_(other.name_), series_(other.series_), names_(other.names_), db_(std::make_unique<dao::Database>()) {
  for (auto& [name, series] : series_) {
    series.SetName(name);
    series.SetDatabase(db_.get());
  }
}

NvTimeSeriesDaoDB::~NvTimeSeriesDaoDB() { Close(); }

bool NvTimeSeriesDaoDB::IsOpen() const { return db_->IsOpen(); }

void NvTimeSeriesDaoDB::RebuildNames() {
  names_.clear();
  for (const auto& entry : series_) names_.push_back(entry.first);
}

void NvTimeSeriesDaoDB::OpenCommentsCursor() {
  if (!comments_) comments_ = std::make_unique<dao::Recordset>(*db_);
  comments_->Open(kCommentsTable);
  comments_->SetIndex(kPrimaryKey);
}

int NvTimeSeriesDaoDB::Open() {
  const dao::SettleOnExit settle(comments_);
  if (db_->IsOpen()) return 1;
  openError_.clear();
  int result = 1;
  bool existed = false;
  try {
    if (FileExists(name_.c_str()))
      db_->Open(name_, false, false, "");
    else
      db_->Create(name_, kLocale);
    // existed is read before the table is made, so a file that just got its comments table takes
    // the table scan below.
    existed = HasTable(*db_, kCommentsTable);
    if (!existed) CreateCommentsTable(*db_);
    OpenCommentsCursor();
    // With a comments table, the series are its rows and nothing else.
    if (existed && comments_->RecordCount() > 0) {
      for (comments_->MoveFirst(); !comments_->IsEOF(); comments_->MoveNext()) {
        const dao::Value& name = comments_->GetValue(kSeriesNameField);
        // A row whose name is not text is skipped. Without check, the name is listed without
        // looking at its table.
        if (name.kind == dao::Value::Kind::Text) AddSeries(name.text, false);
      }
      RebuildNames();
    }
  } catch (const dao::DaoError& error) {
    openError_ = error.what();
    result = 0;
  }
  // Only a file that never opened returns here. A later failure still drops the dead cursor and,
  // when the table was new, runs the scan.
  if (!db_->IsOpen()) return 0;
  // A cursor that failed to open is dropped, so the comment methods see no comments_ and answer
  // nothing.
  if (comments_ && !comments_->IsOpen()) comments_.reset();
  if (!existed) {
    // A file without comments table: every ordinary table whose first field is a date is a series.
    try {
      for (int i = 0; i < db_->TableDefCount(); ++i) {
        const dao::TableInfo table = db_->TableDefInfo(i);
        if ((table.attributes & dao::kTableSystem) == 0) AddSeries(table.name, true);
      }
    } catch (const dao::DaoError&) {
      // The scan stops at the error; series found before it stay listed.
      result = 0;
    }
  }
  return result;
}

int NvTimeSeriesDaoDB::Close() {
  int result = 1;
  for (auto& entry : series_) entry.second.Close();
  if (comments_) comments_->Close();
  comments_.reset();
  try {
    db_->Close();
  } catch (const dao::DaoError&) {
    result = 0;
  }
  return result;
}

NvTimeSeriesDaoTable* NvTimeSeriesDaoDB::Find(const std::string& name) {
  const auto it = series_.find(name);
  return it == series_.end() ? nullptr : &it->second;
}

int NvTimeSeriesDaoDB::AddSeries(const std::string& name, bool check) {
  const dao::SettleOnExit settle(comments_);
  if (series_.count(name)) return 0;
  // operator[] inserts the entry at once, so a failed check has to remove it again.
  NvTimeSeriesDaoTable& series = series_[name];
  // With check, names_ holds the new name right away. Without check, the caller rebuilds names_
  // afterwards, as Open does after its loop.
  if (check) RebuildNames();
  series.SetName(name);
  series.SetDatabase(db_.get());
  if (!check) return 1;
  if (!series.IsTimeSeriesTable()) {
    RemoveSeries(name);
    return 0;
  }
  if (!comments_) return 1;
  try {
    if (!SeekSeriesRow(name)) {
      comments_->AddNew();
      comments_->SetValue(kSeriesNameField, dao::Value::Text(name));
      comments_->Update();
    }
  } catch (const dao::DaoError&) {
    comments_->CancelUpdate();  // a name the row cannot hold: the series goes without comments
  }
  return 1;
}

int NvTimeSeriesDaoDB::RemoveSeries(const std::string& name) {
  const auto it = series_.find(name);
  if (it == series_.end()) return 0;
  series_.erase(it);
  RebuildNames();
  return 1;
}

int NvTimeSeriesDaoDB::CreateSeries(const std::string& name) {
  NvTimeSeriesDaoTable series;
  series.SetName(name);
  series.SetDatabase(db_.get());
  if (!db_->IsOpen()) return 0;
  // The table, its index and its comments row come whole or not at all.
  try {
    dao::Transaction transaction(*db_);
    if (!series.Create()) return 0;
    const int result = AddSeries(name, true);
    transaction.Commit();
    return result;
  } catch (const dao::DaoError&) {
    // AddSeries may have listed the name before the throw; this takes it off the map again.
    RemoveSeries(name);
    return 0;
  }
}

int NvTimeSeriesDaoDB::DeleteSeries(const std::string& name) {
  const dao::SettleOnExit settle(comments_);
  if (!Open()) return 0;
  NvTimeSeriesDaoTable* series = Find(name);
  if (!series) return 0;
  // The table and its comments row go together: a listed series always has its table.
  try {
    series->Close();
    dao::Transaction transaction(*db_);
    db_->DeleteTableDef(name);
    if (comments_ && SeekSeriesRow(name)) comments_->Delete();
    transaction.Commit();
  } catch (const dao::DaoError&) {
    return 0;
  }
  // The name is forgotten only after the commit, so a failed delete leaves the series listed.
  RemoveSeries(name);
  return 1;
}

// This needs comments_ to be set, and each caller here checks that before calling.
bool NvTimeSeriesDaoDB::SeekSeriesRow(const std::string& name) { return comments_->Seek("=", dao::Value::Text(name)); }

std::optional<std::string> NvTimeSeriesDaoDB::GetCommentText(const char* series, const char* comment) {
  const dao::SettleOnExit settle(comments_);
  if (!series || !comment || !Find(series) || !comments_) return std::nullopt;
  try {
    if (!SeekSeriesRow(series)) return std::nullopt;
    const dao::Value& value = comments_->GetValue(comment);
    if (value.kind != dao::Value::Kind::Text) return std::nullopt;
    return CutToChars(value.text, kMaxResultChars);
  } catch (const dao::DaoError&) {
    return std::nullopt;
  }
}

int NvTimeSeriesDaoDB::SetCommentText(const char* series, const char* comment, const char* text) {
  const dao::SettleOnExit settle(comments_);
  if (!series || !comment || !Find(series) || !comments_) return 0;
  // "File" is never a comment, and a comment named like the key field would rewrite the key. Field
  // names ignore case, so neither name is taken in any case.
  if (dao::SameName(comment, "File") || dao::SameName(comment, kSeriesNameField)) return 0;
  if (FindCommentField(comment) < 0) {
    if (!text) return 1;  // nothing stored to remove
    AddCommentField(comment);
  }
  // AddCommentField closes and reopens the cursor and drops it when the reopen fails, so comments_
  // is checked again here.
  if (!comments_) return 0;
  try {
    if (!SeekSeriesRow(series)) return 0;
    // A failing SetValue or Update is cancelled in the catch, so the cursor is not left in the
    // middle of an edit.
    comments_->Edit();
    // A null text removes the comment: the field becomes null, which reads as no comment.
    comments_->SetValue(comment, text ? dao::Value::Text(text) : dao::Value::Null());
    comments_->Update();
    return 1;
  } catch (const dao::DaoError&) {
    comments_->CancelUpdate();
    return 0;
  }
}

int NvTimeSeriesDaoDB::FindCommentField(const char* name) {
  if (!name || !comments_) return -1;
  try {
    // Field 0 is the key SeriesName, so comment i is field i + 1; for example, field 3 gives
    // comment 2. Names are compared exactly, case included.
    for (int i = 1; i < comments_->FieldCount(); ++i)
      if (comments_->Field(i).name == name) return i - 1;
  } catch (const dao::DaoError&) {
  }
  return -1;
}

int NvTimeSeriesDaoDB::AddCommentField(const char* name) {
  if (!name || !comments_) return 0;
  // The cursor is closed while the definition changes, and reopened afterwards whether or not the
  // field was added.
  comments_->Close();
  int result = 0;
  try {
    dao::TableDef def(*db_);
    def.Open(kCommentsTable);
    dao::FieldInfo field;
    field.name = name;
    field.type = dao::kTypeText;
    field.size = dao::kMaxTextSize;
    field.attributes = dao::kFieldUpdatable;
    // An ordinal equal to the current count places the new field after all existing ones.
    field.ordinal = def.FieldCount();
    field.allowZeroLength = true;
    def.CreateField(field);
    result = 1;
  } catch (const dao::DaoError&) {
  }
  try {
    OpenCommentsCursor();
  } catch (const dao::DaoError&) {
    // A cursor that cannot reopen is dropped, so later comment calls answer 0 or nothing.
    comments_.reset();
  }
  return result;
}

int NvTimeSeriesDaoDB::NumComments() {
  if (!comments_) return 0;
  // One is subtracted for the key field: a key plus Symbol and Country gives 2.
  return comments_->IsOpen() ? comments_->FieldCount() - 1 : 0;
}

std::optional<std::string> NvTimeSeriesDaoDB::GetCommentName(int index) {
  if (index < 0 || index >= NumComments()) return std::nullopt;
  // Same shift as in FindCommentField: comment 0 is field 1.
  return comments_->Field(index + 1).name;
}
