// One database file of the DAO time-series store: its series (every ordinary table whose first
// field is a date) and the hidden comments table "TimeSeriesComments", one row per series keyed by
// "SeriesName" and one text field per comment name. Used by the Access and Yahoo drivers.
//
// Results are 1 for success and 0 for failure unless told otherwise; no DAO error escapes.
#pragma once

#include "drivers/framework/dao/NvTimeSeriesDaoTable.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

class NvTimeSeriesDaoDB {
 public:
  NvTimeSeriesDaoDB();
  // A copy has the name and the series of other, unopened, on a fresh unopened database.
  NvTimeSeriesDaoDB(const NvTimeSeriesDaoDB& other);
  NvTimeSeriesDaoDB& operator=(const NvTimeSeriesDaoDB&) = delete;
  virtual ~NvTimeSeriesDaoDB();

  // The full path of the .mdb file.
  void SetName(const std::string& name) { name_ = name; }
  const std::string& Name() const { return name_; }
  // Series names in byte order (series index i is name i).
  const std::vector<std::string>& Names() const { return names_; }
  dao::Database& Database() { return *db_; }

  // Opens the file, or creates it when nothing is at the path; makes sure of the comments table
  // and lists the series. 1 when open already. A file that is not the store's own is refused and
  // left untouched.
  int Open();
  // Why the last Open failed (the layer's message), empty after one that succeeded.
  const std::string& OpenError() const { return openError_; }
  // Closes the series, the comments cursor and the file; the series stay listed.
  int Close();
  bool IsOpen() const;

  NvTimeSeriesDaoTable* Find(const std::string& name);
  // Lists a series; with check, only a table whose first field is a date, which then gets its
  // comments row. 0 when listed already or the check fails.
  virtual int AddSeries(const std::string& name, bool check);
  // Forgets a series (its table stays); 0 when not listed.
  virtual int RemoveSeries(const std::string& name);
  // Creates the series' table and lists it; 0 when the table cannot be created.
  int CreateSeries(const std::string& name);
  // Deletes the series' table and its comments row, both or neither.
  int DeleteSeries(const std::string& name);

  // The comment (at most 254 characters); nothing when the series, its row or the text is missing.
  // The comment name is matched without case.
  std::optional<std::string> GetCommentText(const char* series, const char* comment);
  // Writes the comment, adding its field first when no field has exactly that name. 0 for the
  // names "File" and "SeriesName" (the key field's) in any case, an unknown series, a missing row
  // or a text over 255 characters. A null text removes the comment.
  int SetCommentText(const char* series, const char* comment, const char* text);
  // 0-based index of the comment field of exactly that name, -1 when there is none.
  int FindCommentField(const char* name);
  int AddCommentField(const char* name);
  int NumComments();
  std::optional<std::string> GetCommentName(int index);

 private:
  void RebuildNames();
  void OpenCommentsCursor();
  bool SeekSeriesRow(const std::string& name);

  std::string name_;
  std::string openError_;
  std::map<std::string, NvTimeSeriesDaoTable, std::less<>> series_;
  std::vector<std::string> names_;
  std::unique_ptr<dao::Database> db_;
  std::unique_ptr<dao::Recordset> comments_;
};
