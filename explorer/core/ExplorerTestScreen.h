#pragma once

// Scripted screen for the core's tests: message answers, name prompts, a progress window that can
// be cancelled after a number of pumps, clipboard text, and panes that record what they were told.
// The core runs against the real data manager with the test drivers of bin/testdrv/DataDrv, which
// serve "TestDrv" and "TestDrvRO", each with the database "Seeded" (tables "Quotes", "Throwing").

#include "ExplorerScreen.h"
#include "NvDtMgr.h"
#include "PelorinApp.h"
#include "Profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <dlfcn.h>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

struct Message {
    std::string text;
    MessageIcon icon;
};

class TestScreen : public ScreenPrompts, public ProgressDisplay, public ClipboardAccess, public ExplorerPanes {
public:
    // ScreenPrompts
    MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) override
    {
        messages.push_back({text, icon});
        if (buttons == MessageButtons::Ok)
            return MessageAnswer::Ok;
        return answerYes ? MessageAnswer::Yes : MessageAnswer::No;
    }
    void* OwnerWindow() override { return nullptr; }

    // ProgressDisplay
    void Open(const std::string& title, bool) override
    {
        ++opened;
        open = true;
        progressTitle = title;
    }
    void SetPosition(int percent) override { positions.push_back(percent); }
    void SetMessage(const std::string& text) override { progressTexts.push_back(text); }
    bool Pump() override { return cancelAfterPumps >= 0 && ++pumps > cancelAfterPumps; }
    void Close() override { open = false; }

    // ClipboardAccess
    std::string PlainText() override { return clipboard; }

    // ExplorerPanes
    void ServersChanged() override {}
    void DatabasesChanged() override {}
    void DatabaseCaretChanged() override {}
    void TablesReset() override { ++tablesResets; }
    void TableSelectionChanged() override {}
    void ScrollToTable(int) override {}
    void RefreshPages(bool) override { ++pageRefreshes; }
    void CaptionChanged(const std::string& text, int icon) override
    {
        caption = text;
        captionIcon = icon;
    }

    bool answerYes = true;
    std::vector<Message> messages;
    int opened = 0;
    bool open = false;
    std::string progressTitle;
    std::vector<int> positions;
    std::vector<std::string> progressTexts;
    int cancelAfterPumps = -1;  // -1: never
    int pumps = 0;
    std::string clipboard;
    int tablesResets = 0;
    int pageRefreshes = 0;
    std::string caption;
    int captionIcon = 0;
};

// Answers of the string prompt that the data manager's provider gives, in order; cancel when empty.
inline std::deque<std::string>& ScriptedAnswers()
{
    static std::deque<std::string> answers;
    return answers;
}

inline int ScriptedString(void*, void*, const char*, const char*, char* text, int size)
{
    if (ScriptedAnswers().empty())
        return 0;
    std::strncpy(text, ScriptedAnswers().front().c_str(), size - 1);
    text[size - 1] = '\0';
    ScriptedAnswers().pop_front();
    return 1;
}

// The test drivers stay mapped for the whole process: their in-memory servers are built once, and
// unloading them would hide those objects from the leak checker. Tests undo their changes instead.
inline void PinTestDrivers()
{
    const std::filesystem::path folder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path() / "testdrv" / "DataDrv";
    for (const char* module : {"TestDrv.so", "TestDrvRO.so"})
        ASSERT_NE(dlopen((folder / module).c_str(), RTLD_NOW | RTLD_LOCAL), nullptr) << dlerror();
}

// Deletes what a test added to the writable test server: every database but "Seeded", and in it
// every table but "Quotes" and "Throwing".
inline void ResetTestServer(const char* server)
{
    char name[260];
    for (int i = NumDatabases(server) - 1; i >= 0; --i)
        if (GetDatabaseName(server, i, name, sizeof name) > 0 && std::string(name) != "Seeded")
            DeleteDatabase(server, name);
    for (int i = NumTables(server, "Seeded") - 1; i >= 0; --i)
        if (GetTableName(server, "Seeded", i, name, sizeof name) > 0 && std::string(name) != "Quotes" &&
            std::string(name) != "Throwing")
            DeleteTable(server, "Seeded", name);
}

// Loads the test drivers and gives each test its own registry file and a fresh core with panes.
class ExplorerCoreTest : public ::testing::Test {
protected:
    static constexpr char kServer[] = "TestDrv";
    static constexpr char kReadOnly[] = "TestDrvRO";

    static void SetUpTestSuite() { PinTestDrivers(); }

    void SetUp() override
    {
        const char* root = std::getenv("NV_TEST_ROOT");
        const std::filesystem::path dir = root ? root : std::filesystem::temp_directory_path() / "explorer_core";
        std::filesystem::create_directories(dir);
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        registry_ = dir / (std::string(test->test_suite_name()) + "." + test->name() + "." +
                           std::to_string(getpid()) + ".db");
        std::filesystem::remove(registry_);
        setenv("NV_REGISTRY_PATH", registry_.c_str(), 1);
        SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
        SetProfileName("Pelorin");
        ASSERT_NE(OpenModulePath("testdrv/DataDrv"), 0);
        ScriptedAnswers().clear();
        NvPromptProvider provider{};
        provider.getString = ScriptedString;
        NvSetPromptProvider(&provider);
        app_ = std::make_unique<CPelorinApp>(screen_, screen_, screen_);
        app_->AttachPanes(&screen_);
    }
    void TearDown() override
    {
        app_.reset();
        ResetTestServer(kServer);
        NvSetPromptProvider(nullptr);
        CloseModulePath("testdrv/DataDrv");
        CloseModule(nullptr);
        std::filesystem::remove(registry_);
    }

    // A fresh core over the same drivers and registry, as after a restart of the program.
    void Restart()
    {
        app_ = std::make_unique<CPelorinApp>(screen_, screen_, screen_);
        app_->AttachPanes(&screen_);
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const Message& m : screen_.messages)
            texts.push_back(m.text);
        return texts;
    }

    TestScreen screen_;
    std::unique_ptr<CPelorinApp> app_;
    std::filesystem::path registry_;
};
