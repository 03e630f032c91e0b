#pragma once

// Scripted screen for the core's tests: message answers, name prompts, a progress window that can
// be cancelled after a number of pumps, clipboard text, and panes that record what they were told.
// The core runs against the real data manager with the test drivers of bin/testdrv/DataDrv, which
// serve "TestDrv" and "TestDrvRO", each with the database "Seeded" (tables "Quotes", "Throwing").

#include "explorer/core/ExplorerScreen.h"
#include "explorer/core/PelorinApp.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "platform/registry/Profile.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "tests/support/TestDriverState.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

struct Message {
  std::string text;
  MessageIcon icon;
};

class TestScreen : public ScreenPrompts, public ProgressDisplay, public ClipboardAccess, public ExplorerPanes {
 public:
  // ScreenPrompts
  MessageAnswer ShowMessage(const std::string& text, MessageIcon icon, MessageButtons buttons) override {
    messages.push_back({text, icon});
    if (buttons == MessageButtons::Ok) return MessageAnswer::Ok;
    return answerYes ? MessageAnswer::Yes : MessageAnswer::No;
  }
  void* OwnerWindow() override { return nullptr; }

  // ProgressDisplay
  void Open(const std::string& title, bool) override {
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
  void CaptionChanged(const std::string& text, int icon) override {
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

// Loads the test drivers and gives each test its own registry file, scripted prompts and a fresh
// core with panes.
class ExplorerCoreTest : public ::testing::Test {
 protected:
  static constexpr char kServer[] = "TestDrv";
  static constexpr char kReadOnly[] = "TestDrvRO";

  static void SetUpTestSuite() { nvtest::KeepTestDriversLoaded(); }

  void SetUp() override {
    SetRegistryKey("Norvale\\Tessel Server\\Version 1.0");
    SetProfileName("Pelorin");
    ASSERT_NE(OpenModulePath(nvtest::kTestDriverFolder), 0);
    app_ = std::make_unique<CPelorinApp>(screen_, screen_, screen_);
    app_->AttachPanes(&screen_);
  }
  void TearDown() override {
    app_.reset();
    nvtest::ResetTestServer(kServer);
    CloseModulePath(nvtest::kTestDriverFolder);
    CloseModule(nullptr);
  }

  // A fresh core over the same drivers and registry, as after a restart of the program.
  void Restart() {
    app_ = std::make_unique<CPelorinApp>(screen_, screen_, screen_);
    app_->AttachPanes(&screen_);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    for (const Message& m : screen_.messages) texts.push_back(m.text);
    return texts;
  }

  nvtest::TestRegistry registry_;
  nvtest::ScriptedPrompts prompts_;  // answers of the name prompts, in order; cancel when none is left
  TestScreen screen_;
  std::unique_ptr<CPelorinApp> app_;
};
