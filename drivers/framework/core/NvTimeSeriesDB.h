// A database whose children are series tables of type T, with its ODBC connection and the store of
// its series comments (the table "TimeSeriesComments", which is also the catalog of its series).
//
// T names the connection and comments classes as T::Connection and T::Comments.
// Connection (see NvTimeSeriesServer.h) also has:
//   bool IsOpen() const;
//   std::string GetConnect() const;                        // the full string the driver returned
//   std::vector<std::string> ListTables(const char* type); // catalog names of that table type
// Comments is constructed on a Connection& and has:
//   bool IsOpen() const; bool Open(const char* table); bool Create(const char* table); void Close();
//   std::vector<std::string> RowNames();                   // the series, in table order
//   bool AddRow(const char* series); bool DeleteRow(const char* series);
// T is default-constructible and has SetName (const char*), SetConnection (Connection*),
// Open () -> int, Close (), IsTimeSeriesTable () -> int, CreateDateIndex () -> int.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "drivers/framework/core/NvCommentsTable.h"
#include "drivers/framework/core/NvNameObjPtrMap.h"

template <class T>
class NvTimeSeriesDB : public NvNameObjPtrMap<T> {
 public:
  using Connection = typename T::Connection;
  using Comments = typename T::Comments;

  NvTimeSeriesDB() : database_(std::make_unique<Connection>()), comments_(std::make_unique<Comments>(*database_)) {}
  // Tables go first: their cursors must be released while the connection still exists.
  ~NvTimeSeriesDB() override {
    this->RemoveAll();
    comments_->Close();
    database_->Close();
  }

  // Connects when not connected, then opens the comments store and fills the table map from it;
  // a database without the comments table gets one, filled from the catalog. 1 when connected.
  virtual int Open() {
    if (!database_->IsOpen()) {
      if (!database_->OpenEx(connection_)) return 0;
      connection_ = database_->GetConnect();
      if (connection_.find("ODBC;") != std::string::npos) connection_.erase(0, 5);
    }
    if (!comments_->IsOpen()) {
      if (comments_->Open(kNvCommentsTable)) {
        for (const std::string& series : comments_->RowNames()) AddTable(series.c_str(), 0);
        this->RebuildNames();
      } else if (comments_->Create(kNvCommentsTable) && comments_->Open(kNvCommentsTable)) {
        // The comments table itself is listed too; the time-series check drops it.
        for (const std::string& name : database_->ListTables("TABLE"))
          if (!name.empty()) AddTable(name.c_str(), 1);
      }
    }
    return database_->IsOpen() ? 1 : 0;
  }

  // Closes the comments store and the connection, and with it every table's cursor.
  virtual int Close() {
    this->ForEach([](const std::string&, T& table) { table.Close(); });
    comments_->Close();
    database_->Close();
    return 1;
  }

  // Creates an empty series table with its unique date index; 0 when the name exists or is the
  // comments table's, on a database error or when the new table is not a time series.
  virtual int CreateTable(const char* name) {
    if (!name || !*name || this->Find(name) || NvIsCommentsTableName(name)) return 0;
    const std::string sql = "CREATE TABLE " + database_->QuoteIdentifier(name) + " (" +
                            database_->QuoteIdentifier("Date") + " TIMESTAMP NOT NULL)";
    if (!database_->ExecuteSQL(sql)) return 0;
    AddTable(name, 1);
    T* table = this->Find(name);
    if (!table) return 0;
    table->Open();
    table->CreateDateIndex();
    table->Close();
    return 1;
  }

  // Drops the table and its comments row; 0 when unknown or on a database error.
  virtual int DeleteTable(const char* name) {
    T* table = this->Find(name);
    if (!table) return 0;
    table->Close();
    if (!database_->ExecuteSQL("DROP TABLE " + database_->QuoteIdentifier(name))) return 0;
    this->Remove(name);
    comments_->DeleteRow(name);
    return 1;
  }

  // Adds a table object on this connection. With check, keeps it only when it is a time series
  // and then gives it a comments row; 0 when the name exists or the check fails.
  virtual int AddTable(const char* name, int check) {
    if (!this->Add(name, check)) return 0;
    T* table = this->Find(name);
    table->SetName(name);
    table->SetConnection(database_.get());
    if (!check) return 1;
    if (!table->IsTimeSeriesTable()) {
      this->Remove(name);
      return 0;
    }
    comments_->AddRow(name);
    return 1;
  }

  // The connection string; after a successful open, the full one without a leading "ODBC;".
  const std::string& ConnectString() const { return connection_; }
  void SetConnectString(std::string connection) { connection_ = std::move(connection); }
  Connection& GetConnection() { return *database_; }
  Comments& GetCommentsStore() { return *comments_; }

 private:
  std::unique_ptr<Connection> database_;
  std::unique_ptr<Comments> comments_;
  std::string connection_;
};
