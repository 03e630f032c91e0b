#include "drivers/udb/NvUdbDB.h"

#include "drivers/framework/odbc/NvConnectString.h"
#include "drivers/udb/UdbDataSource.h"
#include "drivers/udb/UdbSettings.h"
#include "libs/dialog/NvDialog.h"
#include "platform/odbc/OdbcCatalog.h"

#include <map>

namespace {

// What the user typed at the last login prompt of each database. The password lives only here, for
// the life of the process: nothing on disk holds it, so a later run asks again.
struct TypedLogin {
  char user[NV_LOGIN_TEXT_SIZE] = "";
  char password[NV_LOGIN_TEXT_SIZE] = "";
};

std::map<std::string, TypedLogin>& TypedLogins() {
  static std::map<std::string, TypedLogin> logins;
  return logins;
}

}  // namespace

bool NvUdbDB::ConnectQuietly() {
  std::string connect = ConnectString().empty() ? udb::StoredConnectString(Name()) : ConnectString();
  if (connect.empty()) return false;
  const auto typed = TypedLogins().find(Name());
  if (typed != TypedLogins().end() && *typed->second.password)
    connect += ConnectAttribute("PWD", typed->second.password);
  if (!GetConnection().OpenEx(connect)) return false;
  // Kept in memory and in the registry without its password.
  std::string reported = GetConnection().GetConnect();
  if (reported.rfind("ODBC", 0) == 0) reported.erase(0, 5);
  SetConnectString(WithoutPassword(reported));
  udb::StoreConnectString(Name(), reported);
  return true;
}

int NvUdbDB::Open() {
  if (GetConnection().IsOpen()) return 1;
  SetConnectString(udb::StoredConnectString(Name()));
  TypedLogin& typed = TypedLogins()[Name()];
  const std::string prompt = "Please provide the valid User ID and password to connect to database \"" + Name() + "\"";
  while (!ConnectQuietly()) {
    if (!GetPasswordDlg(nullptr, "Udb Login", prompt.c_str(), "User ID", "Password", typed.user, typed.password))
      return 0;
    const std::string driver = udb::OdbcDriverName();
    if (udb::AddDataSource(driver,
                           udb::AttributesFor(driver, Name(), typed.user, udb::ServerName(), udb::ServerPort())))
      SetConnectString(udb::DataSourceConnectString(Name(), typed.user));
  }
  LoadTables();
  return 1;
}

void NvUdbDB::LoadTables() {
  std::vector<std::string> series;
  bool hasComments = false;
  // The store opens on its own name only; another letter case of it is neither the store nor a series.
  for (const std::string& name : GetConnection().ListTables("TABLE")) {
    if (name == kCommentsTable)
      hasComments = true;
    else if (!name.empty() && !NvIsCommentsTableName(name.c_str()))
      series.push_back(name);
  }
  if (!hasComments) GetCommentsStore().Create(kCommentsTable);
  if (!GetCommentsStore().IsOpen()) GetCommentsStore().Open(kCommentsTable);
  for (const std::string& name : series) AddTable(name.c_str(), 1);
}

int NvUdbDB::CreateTable(const char* name) {
  if (!name || !*name || Find(name) || NvIsCommentsTableName(name) || !GetConnection().IsOpen()) return 0;
  try {
    odbc::CheckNewName(GetConnection(), name);
  } catch (const odbc::DbError&) {
    return 0;
  }
  return NvTimeSeriesDB::CreateTable(name);
}

int NvUdbDB::WithConnection(const std::function<int()>& work) {
  if (GetConnection().IsOpen() && GetCommentsStore().IsOpen()) return work();
  if (GetConnection().IsOpen() || !ConnectQuietly()) return 0;
  LoadTables();
  const int result = work();
  Close();
  return result;
}
