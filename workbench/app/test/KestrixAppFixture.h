// A workbench application on the offscreen platform, in the build's program folder (the real data
// manager and drivers), with its questions answered from scripts.
#pragma once

#include "libs/kshell/VDocument.h"
#include "libs/kshell/test/ShellTestFakes.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/app/KestrixApp.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <string>
#include <vector>

// The first view of that class among the document's.
template <class View>
View* FindView(VIdDocument* document) {
  if (document)
    for (VView* view : document->Views())
      if (auto* found = dynamic_cast<View*>(view)) return found;
  return nullptr;
}

// The document's view of that class that is shown (on its tab), else null.
template <class View>
View* ShownView(VIdDocument* document) {
  if (document)
    for (VView* view : document->Views())
      if (auto* found = dynamic_cast<View*>(view); found && found->isVisible()) return found;
  return nullptr;
}

struct ScriptedMessages : ScreenPrompts {
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons buttons) override {
    texts.push_back(text);
    if (answers.empty()) return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    const MessageAnswer answer = answers.front();
    answers.pop_front();
    return answer;
  }
  void* OwnerWindow() override { return nullptr; }
  std::vector<std::string> texts;
  std::deque<MessageAnswer> answers;
};

class KestrixAppFixture : public nvtest::OffscreenTest {
 protected:
  void TearDown() override {
    if (app) {
      shellPrompts.saveAnswers.assign(4, VSaveAnswer::No);
      app->CloseShell();
      app->ExitInstance();
      app.reset();
    }
  }

  // A started application; programFolder empty: the build's program folder.
  void Start(QStringList arguments = {"Kestrix", "/Automation"}, std::string programFolder = {}) {
    app = std::make_unique<KestrixApp>(programFolder.empty() ? nvtest::ProgramFolder().string() : programFolder);
    app->SetMessages(&messages);
    app->SetShellPrompts(&shellPrompts);
    app->SetNamePrompt([this](const char* caption, const char*, std::string& text) {
      captions.push_back(caption);
      if (names.empty()) return false;
      text = names.front();
      names.pop_front();
      return true;
    });
    app->SetTipOfTheDay([this](QWidget*, bool atStartup) { tips.push_back(atStartup); });
    ASSERT_TRUE(app->InitInstance(arguments));
  }

  // Runs a command as the menus do; false when no target handled it.
  bool Run(int id) { return app->RouteCommand(id); }
  bool Enabled(int id) { return app->UpdateCommand(id).enabled; }

  nvtest::TestRegistry registry;
  std::unique_ptr<KestrixApp> app;
  ScriptedMessages messages;
  FakePrompts shellPrompts;
  std::deque<std::string> names;
  std::vector<std::string> captions;
  std::vector<bool> tips;
};
