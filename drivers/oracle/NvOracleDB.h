// One service alias of the Oracle driver: its session (after a logon), its series tables and its
// comments table "TimeSeriesComments", whose rows are the series of the schema.
#pragma once

#include "drivers/framework/dataserver/NvVDatabaseIdx.h"
#include "drivers/oracle/NvOracleTable.h"
#include "drivers/oracle/NvOracleTextTable.h"
#include "drivers/oracle/OraSession.h"

#include <memory>
#include <string>

class NvOracleDB : public NvVDatabaseIdx<NvOracleTable> {
 public:
  using Child = NvOracleTable;
  inline static const char* const kCommentsTable = "TimeSeriesComments";

  ~NvOracleDB() override { Close(); }

  // The alias's tnsnames entry, from which the connection takes host, port and service.
  void SetTnsEntry(std::string entry) { tnsEntry_ = std::move(entry); }
  const std::string& TnsEntryText() const { return tnsEntry_; }

  // Appends a table bound to this database. With rebuild it must be a series table (else it is
  // removed again, 0) and gets a comments row.
  int AddTable(const std::string& name, bool rebuild) override;
  // Logs on with the stored user ID and the password typed in this process, asking for a login
  // ("Oracle Login") until one works or the user cancels (0). Then lists the series: the rows of
  // the comments table, or, when the schema has none, the series tables (creating the comments table).
  int Open();
  // Closes the tables, the comments table and the session; the tables stay listed. 1.
  int Close();
  // The session while logged on, else null.
  OraSession* Session() { return session_ && session_->IsConnected() ? session_.get() : nullptr; }

  // 0 when closed, when listed already, or on a database error.
  int CreateTable(const char* name);
  int DeleteTable(const char* name);
  // The listed table of that name, or null.
  NvOracleTable* Find(const char* name);

  // Comments (the table argument is not used: comments belong to the schema); 0, null or false
  // while closed. The columns count the key column "RowName" at index 0.
  int NumComments(const char* table);
  const char* CommentName(const char* table, int index);
  bool GetCommentText(const char* series, const char* comment, std::string& text);
  // A null text removes the comment.
  int SetCommentText(const char* series, const char* comment, const char* text);

 private:
  bool Connect(const std::string& user, const std::string& password);
  void ListSeries();

  std::string tnsEntry_;
  std::unique_ptr<OraSession> session_;
  std::unique_ptr<NvOracleTextTable> comments_;
};
