// A plain keyed table of texts (the Yahoo driver's read-only catalog): a table-type cursor on the
// one-field index of its first field, read by row number or by key.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace dao {
class Database;
class Recordset;
}  // namespace dao

class NvDaoTable {
 public:
  explicit NvDaoTable(dao::Database* db);
  virtual ~NvDaoTable();
  NvDaoTable(const NvDaoTable&) = delete;
  NvDaoTable& operator=(const NvDaoTable&) = delete;

  // Creates the table with the text key field "RowName" and its index; 1, or 0 on failure.
  virtual int Create(const char* table);
  // Closes and deletes the table.
  virtual int Drop();
  // Opens the cursor on the first one-field index of field 0 (made when missing); 1 when open.
  virtual int Open(const char* table);
  virtual int Close();

  // Index named "Index" + field on that field; 1 when created.
  int CreateIndex(const char* field, bool primary);
  // Rows, counted once per opening (from the table definition when closed).
  long GetRowCount();
  // Field 0 of row index in key order, at most 254 characters; nothing when closed or not text.
  std::optional<std::string> GetRowName(int index);
  // Whether a row has exactly that key (text keys compare without case).
  int Seek(const char* key);
  // Text of field of the row with that key, at most 254 characters; nothing otherwise.
  std::optional<std::string> GetFieldText(const char* key, const char* field);

 private:
  dao::Database* db_;
  std::unique_ptr<dao::Recordset> cursor_;
  std::string table_;
  long rowCount_ = 0;
};
