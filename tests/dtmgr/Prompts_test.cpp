/*
 * Tests the prompt layer. The manager's dialog functions route through the NvPromptProvider set
 * with NvSetPromptProvider, and Host stands in for a real provider: it scripts one answer and
 * records what each prompt asked. The fixture loads two test drivers, Alpha and Beta, so server
 * and database prompts have choices. It installs Host's provider and clears it again in TearDown.
 * The tests cover cancelling when no provider is set or prompts are held, bounding answers to the
 * caller's buffer, the combined login prompt, and a driver's own prompt reaching the same
 * provider.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "libs/dialog/NvDialog.h"
#include "libs/dtmgr/NvDtMgr.h"
#include "tests/dtmgr/ModuleFolder.h"

namespace {

// A scripted host: answers every prompt with answer_, or cancels when it is empty; remembers the
// last question.
struct Host {
  std::string answer;
  std::string caption, question;
  std::vector<std::string> choices, labels, initial;
  // Counts every prompt that reached the host, including cancelled ones, so a test can prove a
  // prompt never got this far.
  int calls = 0;

  static int Reply(Host* host, char* buffer, int size) {
    ++host->calls;
    if (host->answer.empty()) return 0;
    std::strncpy(buffer, host->answer.c_str(), size);  // may leave it unterminated: the manager copes
    return 1;
  }
  // c is the context pointer from Provider(), the Host itself.
  static int Choose(void* c, void*, const char* caption, const char* const* names, int count, char* b, int n) {
    auto* host = static_cast<Host*>(c);
    host->caption = caption;
    host->choices.assign(names, names + count);
    return Reply(host, b, n);
  }
  static int Path(void* c, void*, const char* caption, const char*, int, char* b, int n) {
    static_cast<Host*>(c)->caption = caption;
    return Reply(static_cast<Host*>(c), b, n);
  }
  static int Text(void* c, void*, const char* caption, const char* prompt, char* b, int n) {
    auto* host = static_cast<Host*>(c);
    host->caption = caption;
    host->question = prompt;
    return Reply(host, b, n);
  }

  static int Login(void* c, void*, const char* caption, const char* prompt, const char* userLabel,
                   const char* passwordLabel, char* user, int userSize, char* password, int passwordSize) {
    auto* host = static_cast<Host*>(c);
    host->caption = caption;
    host->question = prompt;
    host->labels = {userLabel, passwordLabel};
    // Taken before anything is written, so it records what the buffers held when the dialog
    // started.
    host->initial = {user, password};
    // The user name is filled first; on cancel the function returns before the password is
    // touched.
    if (!Reply(host, user, userSize)) return 0;
    std::memset(password, 'p', passwordSize);  // unterminated: the manager terminates it
    return 1;
  }

  // The final member stays null. The context is this, so the Host must outlive every prompt that
  // can reach it.
  NvPromptProvider Provider() { return {this, &Choose, &Path, &Text, &Login, nullptr}; }
};

class Prompts : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_.AddDriver("TestDrv", "Alpha.so");
    folder_.AddDriver("TestDrvRO", "Beta.so");
    ASSERT_EQ(OpenModulePath(folder_.BelowProgram().c_str()), 1);
    provider_ = host_.Provider();
    // The manager is given the address of provider_, so the fixture keeps that copy alive, and
    // TearDown clears it before the fixture goes.
    NvSetPromptProvider(&provider_);
  }
  void TearDown() override { NvSetPromptProvider(nullptr); }

  ModuleFolder folder_{::testing::UnitTest::GetInstance()->current_test_info()->name()};
  Host host_;
  NvPromptProvider provider_{};
};

TEST_F(Prompts, WithoutAProviderEveryPromptIsCancelled) {
  NvSetPromptProvider(nullptr);
  // The buffers start non-empty to show that a cancel leaves them alone.
  char buffer[32] = "as it was";
  EXPECT_EQ(SelectServerDlg(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(SelectDatabaseDlg(nullptr, "Alpha", buffer, sizeof buffer), 0);
  EXPECT_EQ(GetStringDlg(nullptr, "c", "p", buffer, sizeof buffer), 0);
  char user[NV_LOGIN_TEXT_SIZE] = "as it was", password[NV_LOGIN_TEXT_SIZE] = "as it was";
  EXPECT_EQ(GetPasswordDlg(nullptr, "c", "p", "User ID", "Password", user, password), 0);
  EXPECT_EQ(NvPromptOpenPath(nullptr, "c", nullptr, NV_PATH_FOLDER, buffer, sizeof buffer), 0);
  EXPECT_EQ(OpenDatabaseDlg(nullptr, "Alpha", buffer, sizeof buffer), 0);
  EXPECT_STREQ(buffer, "as it was");
  EXPECT_STREQ(user, "as it was");
  EXPECT_STREQ(password, "as it was");
  // A provider without one of the prompts cancels that one only.
  NvPromptProvider partial{&host_, nullptr, nullptr, &Host::Text, nullptr, nullptr};
  NvSetPromptProvider(&partial);
  host_.answer = "typed";
  EXPECT_EQ(GetPasswordDlg(nullptr, "c", "p", "User ID", "Password", user, password), 0);
  EXPECT_EQ(GetStringDlg(nullptr, "c", "p", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "typed");
}

// Held prompts answer cancel without reaching the provider, which answers again once released.
TEST_F(Prompts, HeldPromptsAskNothingUntilReleased) {
  host_.answer = "typed";
  char buffer[32] = "as it was";
  char user[NV_LOGIN_TEXT_SIZE] = "as it was", password[NV_LOGIN_TEXT_SIZE] = "as it was";
  // NvHoldPrompts answers the previous setting: 0 here, and 1 when the hold is released below.
  EXPECT_EQ(NvHoldPrompts(1), 0);
  EXPECT_EQ(GetStringDlg(nullptr, "c", "p", buffer, sizeof buffer), 0);
  EXPECT_EQ(GetPasswordDlg(nullptr, "c", "p", "User ID", "Password", user, password), 0);
  EXPECT_EQ(SelectServerDlg(nullptr, buffer, sizeof buffer), 0);
  EXPECT_EQ(NvPromptOpenPath(nullptr, "c", nullptr, NV_PATH_FOLDER, buffer, sizeof buffer), 0);
  // All four prompts were cancelled before reaching the host.
  EXPECT_EQ(host_.calls, 0);
  EXPECT_STREQ(buffer, "as it was");
  EXPECT_EQ(NvHoldPrompts(0), 1);
  EXPECT_EQ(GetStringDlg(nullptr, "c", "p", buffer, sizeof buffer), 1);
  EXPECT_STREQ(buffer, "typed");
}

TEST_F(Prompts, ServerAndDatabaseChoicesComeFromTheModules) {
  char server[64] = "";
  host_.answer = "Beta";
  ASSERT_EQ(SelectServerDlg(nullptr, server, sizeof server), 1);
  // The choices are the loaded servers, in the manager's order.
  EXPECT_EQ(host_.choices, (std::vector<std::string>{"Alpha", "Beta"}));
  EXPECT_STREQ(server, "Beta");
  // An answer that was not offered counts as cancel, and the buffer keeps "Beta".
  host_.answer = "Gamma";  // not offered: no answer
  EXPECT_EQ(SelectServerDlg(nullptr, server, sizeof server), 0);
  EXPECT_STREQ(server, "Beta");

  char database[64] = "";
  host_.answer = "Seeded";
  ASSERT_EQ(SelectDatabaseDlg(nullptr, "Alpha", database, sizeof database), 1);
  EXPECT_EQ(host_.choices, std::vector<std::string>{"Seeded"});
  EXPECT_STREQ(database, "Seeded");
  // An unknown server has no databases to offer, so the prompt answers 0.
  EXPECT_EQ(SelectDatabaseDlg(nullptr, "No Server", database, sizeof database), 0);
}

TEST_F(Prompts, AnswersAreBoundedAndCancelsLeaveTheBuffer) {
  char small[6] = "old";
  host_.answer = "a much longer answer";
  // The buffer holds 6 bytes: five characters of the answer plus the terminator.
  EXPECT_EQ(GetStringDlg(nullptr, "Login", "User:", small, sizeof small), 1);
  EXPECT_STREQ(small, "a muc");
  EXPECT_EQ(host_.question, "User:");
  host_.answer.clear();
  EXPECT_EQ(GetStringDlg(nullptr, "Login", "User:", small, sizeof small), 0);
  EXPECT_STREQ(small, "a muc");
  // A zero-size buffer answers 0 without asking the host, so the calls stay at the two prompts
  // above.
  EXPECT_EQ(GetStringDlg(nullptr, "c", "p", small, 0), 0);
  EXPECT_EQ(host_.calls, 2);
}

TEST_F(Prompts, OneLoginDialogAnswersUserAndPasswordTogether) {
  char user[NV_LOGIN_TEXT_SIZE] = "scott", password[NV_LOGIN_TEXT_SIZE] = "old";
  // 300 characters is more than NV_LOGIN_TEXT_SIZE holds, so the user name is cut to
  // NV_LOGIN_TEXT_SIZE - 1.
  host_.answer = std::string(300, 'u');
  ASSERT_EQ(GetPasswordDlg(nullptr, "Udb Login", "Please provide", "User ID", "Password", user, password), 1);
  EXPECT_EQ(host_.caption, "Udb Login");
  EXPECT_EQ(host_.question, "Please provide");
  EXPECT_EQ(host_.labels, (std::vector<std::string>{"User ID", "Password"}));
  EXPECT_EQ(host_.initial, (std::vector<std::string>{"scott", "old"})) << "the dialog starts from the last answers";
  EXPECT_EQ(std::string(user), std::string(NV_LOGIN_TEXT_SIZE - 1, 'u'));
  // Login filled the whole password buffer with 'p' and no terminator; the manager's terminator at
  // the last byte leaves NV_LOGIN_TEXT_SIZE - 1 of them.
  EXPECT_EQ(std::string(password), std::string(NV_LOGIN_TEXT_SIZE - 1, 'p'));

  host_.answer.clear();  // cancel: neither buffer changes
  std::strcpy(user, "scott");
  std::strcpy(password, "old");
  EXPECT_EQ(GetPasswordDlg(nullptr, "Udb Login", "Please provide", "User ID", "Password", user, password), 0);
  EXPECT_STREQ(user, "scott");
  EXPECT_STREQ(password, "old");
  // A zero-size user buffer answers 0 before the host is asked.
  EXPECT_EQ(NvPromptLogin(nullptr, "c", "p", "u", "w", user, 0, password, 10), 0) << "an empty buffer";
  EXPECT_EQ(host_.calls, 2);
}

TEST_F(Prompts, ADriverAsksThroughTheSameProvider) {
  char database[64] = "";
  host_.answer = "Seeded";
  // Alpha's own database prompt reaches Host through the provider installed in SetUp, with the
  // driver's caption.
  EXPECT_EQ(OpenDatabaseDlg(nullptr, "Alpha", database, sizeof database), 1);
  EXPECT_STREQ(database, "Seeded");
  EXPECT_EQ(host_.caption, "Open Database");
  host_.answer = "Unknown";
  // A name that is not among Alpha's databases answers 0 and leaves the earlier answer in place.
  EXPECT_EQ(OpenDatabaseDlg(nullptr, "Alpha", database, sizeof database), 0);
  EXPECT_STREQ(database, "Seeded");
}

}  // namespace
