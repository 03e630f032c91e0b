// A fresh PostgreSQL or SQLite connection per test, and cleanup of the tables a test makes.
#pragma once

#include "drivers/framework/odbc/NvOdbcConnection.h"
#include "platform/odbc/OdbcCatalog.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OdbcTestBackends.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class OdbcFrameFixture : public testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    if (std::string(GetParam()) == "postgres") {
      ASSERT_TRUE(connection_.OpenEx(odbc::test::PostgresConnectString()));
    } else {
      file_ = nvtest::TestFolder().string() + "/" + odbc::test::UniqueName("frame") + ".db";
      ASSERT_TRUE(connection_.OpenEx(odbc::test::SqliteConnectString(file_)));
    }
  }
  void TearDown() override {
    for (const auto& table : tables_) connection_.ExecuteSQL("DROP TABLE " + odbc::QuoteName(table));
    connection_.Close();
    if (!file_.empty()) std::filesystem::remove(file_);
  }
  // A table name unique to the run; dropped after the test.
  std::string NewTableName(const std::string& prefix) {
    tables_.push_back(odbc::test::UniqueName(prefix));
    return tables_.back();
  }

  NvOdbcConnection connection_;
  std::string file_;
  std::vector<std::string> tables_;
};
