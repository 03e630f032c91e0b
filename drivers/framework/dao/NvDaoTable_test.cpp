// The keyed text table of the Yahoo catalog.
#include "drivers/framework/dao/NvDaoTable.h"

#include "platform/dao/DaoDatabase.h"
#include "platform/dao/DaoRecordset.h"
#include "platform/dao/DaoTableDef.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(NvDaoTable, ReadsRowsInKeyOrderAndFieldsByKey) {
  const std::string path = (nvtest::TestFolder() / "catalog.mdb").string();
  dao::Database db;
  db.Create(path, "");
  NvDaoTable exchanges(&db);
  ASSERT_EQ(exchanges.Create("Exchanges"), 1);
  {
    dao::TableDef def(db);
    def.Open("Exchanges");
    dao::FieldInfo shortName;
    shortName.name = "Short";
    shortName.size = 16;
    def.CreateField(shortName);
    dao::Recordset rs(db);
    rs.Open("Exchanges");
    // The rows are added out of key order and in mixed case, so the reads below show that the
    // index orders them amex, Nasdaq, NYSE.
    for (auto [name, abbreviation] : {std::pair{"Nasdaq", "NAS"}, {"amex", "AMX"}, {"NYSE", "NYS"}}) {
      rs.AddNew();
      rs.SetValue("RowName", dao::Value::Text(name));
      rs.SetValue("Short", dao::Value::Text(abbreviation));
      rs.Update();
    }
  }
  ASSERT_EQ(exchanges.Open("Exchanges"), 1);
  // This count comes from the open cursor and is kept until Close.
  ASSERT_EQ(exchanges.GetRowCount(), 3);
  // Order 1033 sorts without case.
  EXPECT_EQ(exchanges.GetRowName(0), "amex");
  EXPECT_EQ(exchanges.GetRowName(2), "NYSE");
  EXPECT_EQ(exchanges.GetRowName(3), std::nullopt);
  // The key seek ignores case, so "nasdaq" finds the row "Nasdaq".
  EXPECT_EQ(exchanges.Seek("nasdaq"), 1);
  EXPECT_EQ(exchanges.Seek("Tokyo"), 0);
  EXPECT_EQ(exchanges.GetFieldText("NYSE", "Short"), "NYS");
  EXPECT_EQ(exchanges.GetFieldText("NYSE", "Nope"), std::nullopt);
  EXPECT_EQ(exchanges.GetFieldText("Tokyo", "Short"), std::nullopt);
  exchanges.Close();
  // With the cursor closed, row reads answer nothing even though the table still has its rows.
  EXPECT_EQ(exchanges.GetRowName(0), std::nullopt);
  EXPECT_EQ(exchanges.GetRowCount(), 3);  // from the definition when closed
  ASSERT_EQ(exchanges.Drop(), 1);
  // Drop deleted the table, so opening the definition fails and Open returns 0.
  EXPECT_EQ(exchanges.Open("Exchanges"), 0);
}

TEST(NvDaoTable, TableWithoutKeyIndexGetsOne) {
  const std::string path = (nvtest::TestFolder() / "catalog.mdb").string();
  dao::Database db;
  db.Create(path, "");
  dao::TableDef def(db);
  def.Create("Nasdaq");
  dao::FieldInfo company;
  company.name = "Company";
  def.CreateField(company);
  def.Append();
  NvDaoTable table(&db);
  // The table has no index at all, so Open has to create "IndexCompany" on its first field before
  // it opens the cursor.
  ASSERT_EQ(table.Open("Nasdaq"), 1);
  // The definition is reopened to see the index that Open added.
  def.Open("Nasdaq");
  ASSERT_EQ(def.IndexCount(), 1);
  EXPECT_EQ(def.Index(0).name, "IndexCompany");
  // An empty table counts 0, and because 0 is never cached, each call counts again.
  EXPECT_EQ(table.GetRowCount(), 0);
}

}  // namespace
