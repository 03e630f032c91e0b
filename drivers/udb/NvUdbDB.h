// A database of the Universal Database driver: its connection through the database's own data
// source, its series tables and its comments store "TIMESERIESCOMMENTS".
#pragma once

#include "drivers/framework/core/NvTimeSeriesDB.h"
#include "drivers/framework/odbc/NvTimeSeriesComments.h"
#include "drivers/udb/NvUdbTable.h"

#include <string>

class NvUdbDB : public NvTimeSeriesDB<NvUdbTable> {
 public:
  inline static const char* const kCommentsTable = "TIMESERIESCOMMENTS";

  // Connects with the stored connection string and the login typed in this process; on failure asks
  // for a login ("Udb Login"), registers the data source with it and tries again, until it connects
  // or the user cancels (0, the database stays closed). Then lists the series tables, creating the
  // comments table when the database has none. 1 when connected.
  int Open() override;
  // Creates an empty series table with its date index; 0 when closed, when the name exists or is
  // not a name the server keeps whole, or on a database error.
  int CreateTable(const char* name) override;

  // Comments of the database (the table argument is not used: comments belong to the database).
  int NumComments(const char* table);
  const char* CommentName(const char* table, int index);
  bool GetCommentText(const char* series, const char* comment, std::string& text);
  int SetCommentText(const char* series, const char* comment, const char* text);
  // The multi-series transfers; a closed database is connected for the call only, without a prompt.
  int GetComments(const char* seriesList, const char* commentList, char* buffer, int size);
  int SetComments(const char* seriesList, const char* commentList, const char* text);

 private:
  // Connects with the stored string and the remembered login; false on a database error.
  bool ConnectQuietly();
  // Lists the series tables and opens the comments store (creating its table when missing).
  void LoadTables();
  template <class Work>
  int WithConnection(Work&& work);
};
