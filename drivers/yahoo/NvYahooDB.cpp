/*
 * Opens and creates one exchange's company table in the catalog database set by SetCatalog and
 * SetName, and answers company counts, names and symbols from the open table. The table object
 * exists only between a successful Open and Close.
 */
#include "drivers/yahoo/NvYahooDB.h"

#include "drivers/framework/dao/NvDaoTable.h"
#include "platform/dao/DaoError.h"
#include "platform/dao/DaoTableDef.h"

namespace {

dao::FieldInfo TextField(const char* name, int size, bool required) {
  dao::FieldInfo field;
  field.name = name;
  field.type = dao::kTypeText;
  field.size = size;
  field.attributes = dao::kFieldUpdatable;
  field.required = required;
  field.allowZeroLength = false;
  field.collatingOrder = dao::kCollateGeneral;
  return field;
}

}  // namespace

NvYahooDB::NvYahooDB() = default;

NvYahooDB::~NvYahooDB() { Close(); }

int NvYahooDB::Open() {
  // A second Open while open returns 1 without reopening; a failed open leaves table_ empty so a
  // later call tries again.
  if (table_) return 1;
  if (!catalog_) return 0;
  auto table = std::make_unique<NvDaoTable>(catalog_);
  if (!table->Open(name_.c_str())) return 0;
  table_ = std::move(table);
  return 1;
}

int NvYahooDB::Close() {
  table_.reset();
  return 1;
}

int NvYahooDB::CreateTable() {
  if (!catalog_) return 0;
  try {
    dao::TableDef def(*catalog_);
    def.Create(name_);
    // Company is required and up to 255 characters, Symbol optional and up to 8; the primary index
    // on Company keeps companies unique.
    def.CreateField(TextField("Company", 255, true));
    def.CreateField(TextField("Symbol", 8, false));
    dao::IndexInfo index;
    index.name = "CompanyIndex";
    index.fields = {{"Company"}};
    index.primary = true;
    index.unique = true;
    index.required = true;
    def.CreateIndex(index);
    def.Append();
    return 1;
  } catch (const dao::DaoError&) {
    return 0;
  }
}

int NvYahooDB::NumTables() { return table_ ? int(table_->GetRowCount()) : 0; }

std::optional<std::string> NvYahooDB::GetTableName(int index) {
  if (!table_ || index < 0 || index >= NumTables()) return std::nullopt;
  return table_->GetRowName(index);
}

std::optional<std::string> NvYahooDB::GetSymbol(const char* company) {
  if (!table_ || !company) return std::nullopt;
  // The index compares without case; the driver interface names companies exactly.
  if (table_->GetFieldText(company, "Company") != std::optional<std::string>(company)) return std::nullopt;
  std::optional<std::string> symbol = table_->GetFieldText(company, "Symbol");
  // An empty symbol counts as none, so HasCompany is false for such a company.
  if (symbol && symbol->empty()) return std::nullopt;
  return symbol;
}
