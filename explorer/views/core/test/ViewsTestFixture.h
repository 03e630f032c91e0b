#pragma once

// Test fixture of the pages' core: the real data manager over the test drivers of
// bin/testdrv/DataDrv ("TestDrv" writable, "TestDrvRO" read-only), one registry file per test, and a
// database "Views" on TestDrv that every test starts without.

#include "explorer/views/core/SheetPrompts.h"
#include "explorer/views/core/ViewTable.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

struct ScriptedPrompts : SheetPrompts {
  void Notify(const std::string& text, SheetIcon icon) override { notices.emplace_back(text, icon); }
  bool Confirm(const std::string& text) override {
    confirmed.push_back(text);
    return confirmAnswer;
  }
  bool Ask(const std::string& text) override {
    asked.push_back(text);
    return confirmAnswer;
  }
  void* OwnerWindow() override { return nullptr; }

  std::vector<std::pair<std::string, SheetIcon>> notices;
  std::vector<std::string> confirmed;
  std::vector<std::string> asked;
  bool confirmAnswer = true;
};

class ViewsTest : public ::testing::Test {
 protected:
  static constexpr char kServer[] = "TestDrv";
  static constexpr char kReadOnly[] = "TestDrvRO";
  static constexpr char kDb[] = "Views";

  static void SetUpTestSuite() { nvtest::KeepTestDriversLoaded(); }

  void SetUp() override {
    ASSERT_NE(OpenModulePath(nvtest::kTestDriverFolder), 0);
    DeleteDatabase(kServer, kDb);
    ASSERT_NE(CreateDatabase(kServer, kDb), 0);
  }

  void TearDown() override {
    DeleteDatabase(kServer, kDb);
    CloseModule(nullptr);
  }

  ViewTable Table(const std::string& name, const std::string& server = kServer,
                  const std::string& database = kDb) const {
    return {server, database, name};
  }

  // Creates the table with the columns and one record per date; values[r][c], +infinity missing.
  static void MakeTable(const ViewTable& t, const std::vector<std::string>& columns, const std::vector<double>& dates,
                        const std::vector<std::vector<double>>& values = {}) {
    const char *s = t.server.c_str(), *d = t.database.c_str(), *n = t.table.c_str();
    ASSERT_NE(CreateTable(s, d, n), 0);
    for (const std::string& c : columns) ASSERT_NE(CreateColumn(s, d, n, c.c_str()), 0);
    for (size_t r = 0; r < dates.size(); ++r) {
      ASSERT_GT(CreateRecord(s, d, n, dates[r]), 0);
      std::vector<double> row = r < values.size() ? values[r] : std::vector<double>(columns.size(), r + 1.0);
      if (!row.empty()) {
        ASSERT_GT(SetRecord(s, d, n, dates[r], row.data(), static_cast<int>(row.size())), 0);
      }
    }
  }

  static void SetComment(const ViewTable& t, const char* comment, const char* text) {
    ASSERT_NE(SetCommentText(t.server.c_str(), t.database.c_str(), t.table.c_str(), comment, text, 260), 0);
  }

  // The stored record, empty when there is none.
  static std::vector<double> Record(const ViewTable& t, double date, int columns) {
    std::vector<double> values(columns);
    if (GetRecord(t.server.c_str(), t.database.c_str(), t.table.c_str(), date, values.data(), columns) <= 0) return {};
    return values;
  }

  static std::vector<double> Dates(const ViewTable& t) {
    const char *s = t.server.c_str(), *d = t.database.c_str(), *n = t.table.c_str();
    OpenTable(s, d, n);
    const double first = FirstDateTime(s, d, n), last = LastDateTime(s, d, n);
    const int count = NumRecords(s, d, n, first, last);
    std::vector<double> dates(std::max(count, 0));
    if (count > 0) GetDates(s, d, n, first, last, dates.data(), count);
    return dates;
  }

  nvtest::TestRegistry registry_;
  nvtest::ScriptedPrompts dialogs_;  // the data manager's prompts: answers in order, cancel when none is left
  ScriptedPrompts prompts_;          // the sheets' messages
};
