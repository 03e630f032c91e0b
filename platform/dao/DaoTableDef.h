// A table definition: a new one built up and appended, or an existing one read and changed.
// Changes of an existing table take effect at once, each as one step that either happens whole or
// raises a DaoError and changes nothing.
#pragma once

#include "platform/dao/DaoTypes.h"

#include <string>
#include <vector>

namespace dao {

class Database;

class TableDef {
 public:
  explicit TableDef(Database& db) : db_(db) {}

  // Starts a new definition; nothing reaches the file before Append.
  void Create(const std::string& name, long attributes = 0);
  // Reads an existing definition (name without case); kErrObjectNotFound when there is none.
  void Open(const std::string& name);
  // Creates the table of a new definition with its fields and indexes; it is then open.
  void Append();
  void Close();

  const std::string& Name() const { return table_.name; }
  long Attributes() const { return table_.attributes; }

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  const FieldInfo& Field(int index) const;
  const FieldInfo& Field(const std::string& name) const;
  void CreateField(const FieldInfo& field);
  void DeleteField(const std::string& name);

  int IndexCount() const { return static_cast<int>(indexes_.size()); }
  const IndexInfo& Index(int index) const;
  void CreateIndex(const IndexInfo& index);

  // Records of an appended table.
  long RecordCount();

 private:
  enum class State { Closed, New, Appended };
  void RequireOpen() const;
  void Reload();

  Database& db_;
  State state_ = State::Closed;
  TableInfo table_;
  std::vector<FieldInfo> fields_;
  std::vector<IndexInfo> indexes_;
};

}  // namespace dao
