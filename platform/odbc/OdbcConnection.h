// One ODBC connection (our stand-in for CDatabase). Never prompts: a connection string that lacks
// what the driver needs fails with DbError.
#pragma once

#include "platform/odbc/OdbcError.h"

#include <memory>
#include <optional>
#include <string>

namespace odbc {

class Connection {
 public:
  Connection() = default;
  ~Connection();
  Connection(const Connection&) = delete;
  Connection& operator=(const Connection&) = delete;

  // Connects with the ODBC connection string; throws DbError. loginTimeout 0 keeps the driver's default.
  // The string (with its login) is kept in memory only, to take up a lost session again.
  void Open(const std::string& connectString, int loginTimeoutSeconds = 0);
  bool IsOpen() const { return dbc_ != nullptr; }
  // Disconnects; statements made on the connection must be gone before.
  void Close();

  // After the server ended the session (IsConnectionLost): connects again with the string and login
  // timeout of Open, in the same transaction mode. The statements of the lost session go with it (a
  // Statement takes a new handle on its next run). False when that fails: the connection stays as it
  // was, and a later call tries again.
  bool Reconnect();
  // Whether a statement that failed on a lost session may run again on the next one: not inside a
  // transaction that did work already, which the server dropped with the session.
  bool MayRetry() const { return !inTransaction_ || !transactionWork_; }
  // A statement ran: inside a transaction, the transaction now holds work.
  void NoteWork() { transactionWork_ = inTransaction_; }
  // Alive while the session it stands for is; a Statement keeps the token of the session it was made on.
  std::shared_ptr<const bool> SessionToken() const { return session_; }

  // The complete connection string the driver returned on connecting.
  const std::string& ConnectString() const { return connectString_; }
  // What the driver reports as the database product ("PostgreSQL", "Microsoft SQL Server", "SQLite").
  std::string DbmsName() const;
  // The database (catalog) the connection works in.
  std::string DatabaseName() const;
  // The schema where unqualified names are created and found, asked once per connection; empty for
  // a DBMS without schemas (or one this layer does not know how to ask). Throws DbError.
  const std::string& CurrentSchema();

  // Executes a statement without parameters and without result; throws DbError.
  void Execute(const std::string& sql);

  // Manual commit mode until Commit or Rollback; throws DbError.
  void BeginTransaction();
  bool InTransaction() const { return inTransaction_; }
  void Commit();
  void Rollback();

  SQLHDBC Handle() const { return dbc_; }

 private:
  std::string InfoText(SQLUSMALLINT info) const;
  void EndTransaction(SQLSMALLINT completion);
  // A connection handle connected with openString_; throws DbError.
  SQLHDBC Connect();

  SQLHENV env_ = nullptr;
  SQLHDBC dbc_ = nullptr;
  std::string openString_;
  int loginTimeout_ = 0;
  std::shared_ptr<bool> session_ = std::make_shared<bool>(false);
  bool transactionWork_ = false;
  std::string connectString_;
  std::optional<std::string> schema_;
  bool inTransaction_ = false;
};

// Rolls back on scope exit unless committed: a failed multi-statement write leaves nothing half done.
// Inside another transaction it does nothing: the outermost one commits or rolls back.
class Transaction {
 public:
  explicit Transaction(Connection& connection) : connection_(connection), owner_(!connection.InTransaction()) {
    if (owner_) connection_.BeginTransaction();
  }
  ~Transaction();
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  void Commit();

 private:
  Connection& connection_;
  bool owner_;
  bool done_ = false;
};

}  // namespace odbc
