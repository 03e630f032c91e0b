/*
 * Serves one tnsnames alias as a database of series tables. Open logs on, first with the stored
 * user ID and the password kept for this process, then through the login dialog. After logging on
 * it calls ListSeries, which fills the table list from the comments table's rows or by scanning
 * the schema. Every added table gets a pointer to this database and reaches the session through
 * it. comments_ exists only between a successful Open and Close, and the comment methods report
 * nothing while it is null.
 */
#include "drivers/oracle/NvOracleDB.h"

#include "drivers/framework/core/NvCommentsTable.h"
#include "drivers/oracle/OracleLog.h"
#include "drivers/oracle/OracleSettings.h"
#include "libs/dialog/NvDialog.h"

#include <algorithm>
#include <cstdio>
#include <map>

namespace {

// The password that last logged on to each alias. It lives only here, for the life of the process:
// nothing on disk holds it, so a later run asks again.
std::map<std::string, std::string>& Passwords() {
  static std::map<std::string, std::string> passwords;
  return passwords;
}

}  // namespace

int NvOracleDB::AddTable(const std::string& name, bool rebuild) {
  // A failed add in the base class gives 0.
  if (!NvVDatabaseIdx::AddTable(name, rebuild)) return 0;
  // The new table is the last one. Binding it here lets it reach the session through this
  // database.
  TableAt(NumTables() - 1).SetDatabase(this);
  // Tables named by comments rows are added unchecked. Their shape is tested when they are opened.
  if (!rebuild) return 1;
  NvOracleTable* table = Find(name.c_str());
  // A table that is not a series table is taken off the list again.
  if (!table || !table->IsTimeSeriesTable()) {
    RemoveTable(name);
    return 0;
  }
  if (comments_) comments_->AddRow(name);
  return 1;
}

// The new session replaces session_ only when the connect call reports success, so a failed try
// leaves the current one as it is.
bool NvOracleDB::Connect(const std::string& user, const std::string& password) {
  auto session = std::make_unique<OraSession>();
  const bool connected = OraLogged(false, [&] {
    session->Connect(oracle::ConnectString(oracle::OdbcDriverName(), Name(), tnsEntry_, user, password));
    return true;
  });
  if (connected) session_ = std::move(session);
  return connected;
}

int NvOracleDB::Open() {
  // Opening an alias that is already logged on does nothing more.
  if (Session()) return 1;
  char user[NV_LOGIN_TEXT_SIZE] = "", password[NV_LOGIN_TEXT_SIZE] = "";
  // The names are copied into fixed buffers because the dialog edits them in place. Longer text is
  // cut to NV_LOGIN_TEXT_SIZE - 1 characters.
  std::snprintf(user, sizeof user, "%s", oracle::StoredUserName(Name()).c_str());
  // Passwords()[Name()] inserts an empty password for an alias not yet logged on. The empty
  // password then sends the loop straight to the dialog.
  std::snprintf(password, sizeof password, "%s", Passwords()[Name()].c_str());
  const std::string prompt = "Please provide the valid User ID and password to connect to database \"" + Name() + "\"";
  // An empty field skips the connect and shows the dialog. Cancelling returns 0 with nothing
  // stored.
  while (!(*user && *password && Connect(user, password))) {
    if (!GetPasswordDlg(nullptr, "Oracle Login", prompt.c_str(), "User ID", "Password", user, password)) return 0;
  }
  // The comments table needs the live session, so it is built only after the logon.
  comments_ = std::make_unique<NvOracleTextTable>(*session_);
  oracle::StoreUserName(Name(), user);
  Passwords()[Name()] = password;
  ListSeries();
  return 1;
}

// The result of OraLogged is not checked. When the query fails, names may be empty or partial.
void NvOracleDB::ListSeries() {
  // The schema's tables tell whether it has a comments table: opening a missing one would be a
  // database error, and a schema without one is no failure.
  std::vector<std::string> names;
  OraLogged(0, [&] {
    auto result = session_->Query(session_->Dialect().listTables);
    // A result without a TABLE_NAME column is read from its first column.
    const int column = result->IndexOf("TABLE_NAME");
    for (; !result->IsEndOfData(); result->Next())
      names.push_back(result->AsText(column < 0 ? 0 : column).value_or(""));
    return 1;
  });
  // When the comments table exists and opens, its rows are taken as the series list. The index is
  // rebuilt once, after every table has been added.
  if (std::find(names.begin(), names.end(), kCommentsTable) != names.end() && comments_->Open(kCommentsTable)) {
    for (int i = 0; i < comments_->RowCount(); ++i) AddTable(comments_->RowKey(i), false);
    RebuildIndex();
    return;
  }
  // This path is also taken when the comments table is listed but fails to open. Every schema
  // table then goes through AddTable with rebuild, so only series tables stay, each with a
  // comments row.
  comments_->Create(kCommentsTable);
  comments_->Open(kCommentsTable);
  for (const std::string& name : names) AddTable(name, true);
}

int NvOracleDB::Close() {
  // Closes the tables before the comments table and the session. The list of tables is kept.
  for (int i = 0; i < NumTables(); ++i) TableAt(i).Close();
  comments_.reset();
  session_.reset();
  return 1;
}

NvOracleTable* NvOracleDB::Find(const char* name) {
  const int position = name ? IndexOf(name) : -1;
  return position < 0 ? nullptr : &TableAt(position);
}

int NvOracleDB::CreateTable(const char* name) {
  OraSession* session = Session();
  // Refuses a null name, a closed database, a name already listed, and any name the framework
  // reserves for comments tables.
  if (!name || !session || IndexOf(name) >= 0 || NvIsCommentsTableName(name)) return 0;
  const int created = OraLogged(0, [&] {
    session->CheckNewName(name);
    session->Execute(FillStatement(session->Dialect().createSeriesTable, {{"{table}", name}}));
    return 1;
  });
  if (!created) return 0;
  // The rebuild check removes the new table again if its shape is wrong, and then Find returns
  // null.
  AddTable(name, true);
  NvOracleTable* table = Find(name);
  if (!table) return 0;
  // The table is opened only to learn its date column for the index, and then closed again.
  table->Open();
  table->CreateDateIndex();
  table->Close();
  return 1;
}

int NvOracleDB::DeleteTable(const char* name) {
  OraSession* session = Session();
  NvOracleTable* table = Find(name);
  if (!session || !table) return 0;
  table->Close();
  // The copy is needed because name may point into the table's own name, which RemoveTable
  // destroys.
  const std::string dropped = name;  // name may be the table's own
  const int done = OraLogged(0, [&] {
    session->Execute(FillStatement(session->Dialect().dropTable, {{"{table}", dropped}}));
    return 1;
  });
  if (!done) return 0;
  RemoveTable(dropped);
  if (comments_) comments_->DeleteRow(dropped);
  return 1;
}

// The count includes the key column, so an open comments table with one comment column gives 2.
int NvOracleDB::NumComments(const char*) { return comments_ ? comments_->ColumnCount() : 0; }

const char* NvOracleDB::CommentName(const char*, int index) {
  return comments_ ? comments_->ColumnName(index) : nullptr;
}

bool NvOracleDB::GetCommentText(const char* series, const char* comment, std::string& text) {
  if (!comments_ || !series || !comment) return false;
  const std::optional<std::string> value = comments_->GetText(series, comment);
  if (value) text = *value;
  return value.has_value();
}

int NvOracleDB::SetCommentText(const char* series, const char* comment, const char* text) {
  if (!comments_ || !series || !comment) return 0;
  return comments_->SetText(series, comment, text ? std::optional<std::string>(text) : std::nullopt,
                            NvOracleTextTable::kTextWidth);
}
