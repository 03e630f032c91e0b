/*
 * Gives each core test a fresh data-manager setup. SetUpTestSuite loads the two test drivers once
 * for the process. SetUp points the registry at a file named after the test and the process, opens
 * the driver folder, recreates an empty "Views" database and sends the data manager's string
 * prompt to a queue of scripted answers; TearDown undoes these steps. ScriptedPrompts records
 * every notice and question the sheets raise and answers with confirmAnswer. The static helpers
 * build tables, set comments and read back records and dates through the same C calls the code
 * under test uses.
 */
#pragma once

// Test fixture of the pages' core: the real data manager over the test drivers of
// bin/testdrv/DataDrv ("TestDrv" writable, "TestDrvRO" read-only), one registry file per test, and a
// database "Views" on TestDrv that every test starts without.

#include "NvDtMgr.h"
#include "SheetPrompts.h"
#include "ViewTable.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// Keeps every message in order. Confirm answers all questions with confirmAnswer, so a test sets
// it to false to take the cancel path.
struct ScriptedPrompts : SheetPrompts {
    void Notify(const std::string& text, SheetIcon icon) override { notices.emplace_back(text, icon); }
    bool Confirm(const std::string& text) override
    {
        confirmed.push_back(text);
        return confirmAnswer;
    }
    void* OwnerWindow() override { return nullptr; }

    std::vector<std::pair<std::string, SheetIcon>> notices;
    std::vector<std::string> confirmed;
    bool confirmAnswer = true;
};

// Answers of the data manager's string prompt, in order; cancel when none is left.
inline std::deque<std::string>& StringAnswers()
{
    // The queue is a function-local static, so the C callback AnswerString, which carries no state
    // of its own, and the tests share it. SetUp empties it.
    static std::deque<std::string> answers;
    return answers;
}

inline int AnswerString(void*, void*, const char*, const char*, char* text, int size)
{
    if (StringAnswers().empty())
        return 0;
    // At most size - 1 characters are copied and the last place is terminated, so a longer answer
    // is cut: with size 4, "Quotes" becomes "Quo". The result is 1 for an answer and 0 for cancel.
    std::strncpy(text, StringAnswers().front().c_str(), size - 1);
    text[size - 1] = '\0';
    StringAnswers().pop_front();
    return 1;
}

inline std::filesystem::path ProgramFolder()
{
    // The folder of the running test binary, read from /proc on Linux, so the drivers are found
    // relative to it whatever the working directory is.
    return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}

class ViewsTest : public ::testing::Test {
protected:
    static constexpr char kServer[] = "TestDrv";
    static constexpr char kReadOnly[] = "TestDrvRO";
    static constexpr char kDb[] = "Views";

    // The test drivers stay mapped: their in-memory servers live for the whole process.
    static void SetUpTestSuite()
    {
        for (const char* module : {"TestDrv.so", "TestDrvRO.so"})
            ASSERT_NE(dlopen((ProgramFolder() / "testdrv" / "DataDrv" / module).c_str(), RTLD_NOW | RTLD_LOCAL),
                      nullptr);
    }

    void SetUp() override
    {
        const char* root = std::getenv("NV_TEST_ROOT");
        // NV_TEST_ROOT chooses the folder for the registry files; without it, they go under the
        // system's temporary folder.
        root_ = root ? root : std::filesystem::temp_directory_path() / "explorer_views";
        std::filesystem::create_directories(root_);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        // For example, test "Copies" in process 4242 uses "Copies.4242.db", so two runs of the
        // same test at once do not share a registry.
        registry_ = root_ / (std::string(test->name()) + "." + std::to_string(getpid()) + ".db");
        setenv("NV_REGISTRY_PATH", registry_.c_str(), 1);
        ASSERT_NE(OpenModulePath("testdrv/DataDrv"), 0);
        // The database may be left over from an earlier run, or may not exist, so the result of
        // the delete is not checked.
        DeleteDatabase(kServer, kDb);
        ASSERT_NE(CreateDatabase(kServer, kDb), 0);
        StringAnswers().clear();
        NvPromptProvider provider{};
        provider.getString = AnswerString;
        // Only getString is set; the provider's other callbacks stay zero-initialised.
        NvSetPromptProvider(&provider);
    }

    void TearDown() override
    {
        // The prompt provider is removed before the module closes and the registry file is
        // deleted.
        NvSetPromptProvider(nullptr);
        DeleteDatabase(kServer, kDb);
        CloseModule(nullptr);
        std::filesystem::remove(registry_);
    }

    ViewTable Table(const std::string& name, const std::string& server = kServer,
                    const std::string& database = kDb) const
    {
        return {server, database, name};
    }

    // Creates the table with the columns and one record per date; values[r][c], +infinity missing.
    static void MakeTable(const ViewTable& t, const std::vector<std::string>& columns, const std::vector<double>& dates,
                          const std::vector<std::vector<double>>& values = {})
    {
        const char *s = t.server.c_str(), *d = t.database.c_str(), *n = t.table.c_str();
        ASSERT_NE(CreateTable(s, d, n), 0);
        for (const std::string& c : columns)
            ASSERT_NE(CreateColumn(s, d, n, c.c_str()), 0);
        for (size_t r = 0; r < dates.size(); ++r) {
            ASSERT_GT(CreateRecord(s, d, n, dates[r]), 0);
            // When values has no row r, every column gets r + 1; for example, the third record
            // holds 3.0 in each column. A table without columns stores no values.
            std::vector<double> row = r < values.size() ? values[r] : std::vector<double>(columns.size(), r + 1.0);
            if (!row.empty()) {
                ASSERT_GT(SetRecord(s, d, n, dates[r], row.data(), static_cast<int>(row.size())), 0);
            }
        }
    }

    static void SetComment(const ViewTable& t, const char* comment, const char* text)
    {
        ASSERT_NE(SetCommentText(t.server.c_str(), t.database.c_str(), t.table.c_str(), comment, text, 260), 0);
    }

    // The stored record, empty when there is none.
    static std::vector<double> Record(const ViewTable& t, double date, int columns)
    {
        std::vector<double> values(columns);
        if (GetRecord(t.server.c_str(), t.database.c_str(), t.table.c_str(), date, values.data(), columns) <= 0)
            return {};
        return values;
    }

    static std::vector<double> Dates(const ViewTable& t)
    {
        const char *s = t.server.c_str(), *d = t.database.c_str(), *n = t.table.c_str();
        OpenTable(s, d, n);
        const double first = FirstDateTime(s, d, n), last = LastDateTime(s, d, n);
        const int count = NumRecords(s, d, n, first, last);
        // A negative count from the driver gives an empty vector, and GetDates is not called.
        std::vector<double> dates(std::max(count, 0));
        if (count > 0)
            GetDates(s, d, n, first, last, dates.data(), count);
        return dates;
    }

    std::filesystem::path root_;
    std::filesystem::path registry_;
    ScriptedPrompts prompts_;
};
