// A database server reached through one ODBC connection string; its children are databases of type T.
//
// T is a database (typically NvTimeSeriesDB<Table>) that names its connection class as
// T::Connection, with:
//   bool OpenEx(const std::string& connect);   // false on a database error
//   bool ExecuteSQL(const std::string& sql);   // false on a database error
//   std::string QuoteIdentifier(std::string_view name) const;  // quote character doubled inside
//   void Close();
// and has Open () -> int, Close () -> int and SetName (const char*).
#pragma once

#include <string>

#include "drivers/framework/core/NvNameObjPtrMap.h"

template <class T>
class NvTimeSeriesServer : public NvNameObjPtrMap<T> {
 public:
  using Connection = typename T::Connection;

  // A derived server connects; the template alone has nothing to connect to.
  virtual int Open() { return 0; }
  virtual int Close() { return 1; }

  // Creates the database on the server and adds its object; 0 on a database error.
  virtual int CreateDatabase(const char* name) {
    if (!name || !*name) return 0;
    if (!ExecuteOnServer([&](Connection& c) { return "CREATE DATABASE " + c.QuoteIdentifier(name); })) return 0;
    AddDatabase(name, 1);
    return 1;
  }

  // Closes and drops the database, then deletes its object; 0 when unknown or on a database error.
  virtual int DeleteDatabase(const char* name) {
    T* database = this->Find(name);
    if (!database) return 0;
    database->Close();
    if (!ExecuteOnServer([&](Connection& c) { return "DROP DATABASE " + c.QuoteIdentifier(name); })) return 0;
    this->Remove(name);
    return 1;
  }

  // Adds a closed database object under the name; 0 when the name exists.
  virtual int AddDatabase(const char* name, int rebuild) {
    if (!this->Add(name, rebuild)) return 0;
    this->Find(name)->SetName(name);
    return 1;
  }

  // The server's connection string, without a database part; empty until opened.
  const std::string& ConnectString() const { return connection_; }
  void SetConnectString(std::string connection) { connection_ = std::move(connection); }

 protected:
  // Runs one statement on a temporary connection of the server; false on a database error.
  template <class MakeSql>
  bool ExecuteOnServer(MakeSql&& makeSql) {
    Connection connection;
    if (!connection.OpenEx(connection_)) return false;
    bool ok = connection.ExecuteSQL(makeSql(connection));
    connection.Close();
    return ok;
  }

 private:
  std::string connection_;
};
