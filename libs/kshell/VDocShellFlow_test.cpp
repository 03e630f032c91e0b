/*
 * Tests the file flows of the document shell on a test shell whose prompts, files and profile are
 * scripted in memory. Each test starts from an untitled shell holding one document of type 1 and
 * id 1, marked modified with the content "edited", so closing or starting anew first meets the
 * save question. The tests check which answer lets a flow through, where the content went, and
 * what became of the path, the documents and the recent-file list.
 */
#include "libs/kshell/test/ShellTestFakes.h"

#include <gtest/gtest.h>

namespace {

class ShellFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(shell.OnFileNew());
    shell.AddDocument(1, 1);
    shell.modified = true;
    shell.content = "edited";
  }
  FakeShell shell;
};

TEST_F(ShellFlowTest, NewShellIsUntitled) {
  EXPECT_TRUE(shell.IsShellInitialized());
  EXPECT_EQ(shell.GetShellName(), "Model");
  EXPECT_TRUE(shell.GetPathName().empty());
}

TEST_F(ShellFlowTest, SavePromptYesSavesIntoTheChosenFile) {
  shell.prompts.saveAnswers = {VSaveAnswer::Yes};
  shell.prompts.paths = {"/m/a.fkm"};
  EXPECT_TRUE(shell.OnFileNew());
  // The save question names the shell, here "Model".
  EXPECT_EQ(shell.prompts.asked, std::vector<std::string>{"Model"});
  EXPECT_EQ(shell.files["/m/a.fkm"], "edited");
  EXPECT_TRUE(shell.Documents().empty());
  EXPECT_TRUE(shell.IsShellInitialized());
}

TEST_F(ShellFlowTest, SavePromptNoDiscards) {
  shell.prompts.saveAnswers = {VSaveAnswer::No};
  EXPECT_TRUE(shell.CloseShell());
  EXPECT_TRUE(shell.files.empty());
  EXPECT_FALSE(shell.IsShellInitialized());
  EXPECT_TRUE(shell.Documents().empty());
}

TEST_F(ShellFlowTest, SavePromptCancelKeepsEverything) {
  shell.prompts.saveAnswers = {VSaveAnswer::Cancel};
  EXPECT_FALSE(shell.CloseShell());
  EXPECT_TRUE(shell.IsShellInitialized());
  EXPECT_NE(shell.FindDocument(1, 1), nullptr);
  // Yes, then cancelling the file name, cancels too.
  shell.prompts.saveAnswers = {VSaveAnswer::Yes};
  EXPECT_FALSE(shell.OnFileNew());
  EXPECT_NE(shell.FindDocument(1, 1), nullptr);
  // And so does a save that fails.
  shell.prompts.saveAnswers = {VSaveAnswer::Yes};
  shell.prompts.paths = {"/m/b.fkm"};
  shell.failSave = true;
  EXPECT_FALSE(shell.CloseShell());
  EXPECT_TRUE(shell.IsShellInitialized());
}

TEST_F(ShellFlowTest, SaveUsesTheShellsFileAndSaveAsAsks) {
  shell.prompts.paths = {"/m/a.fkm"};
  EXPECT_TRUE(shell.OnFileSave());
  EXPECT_EQ(shell.GetPathName(), "/m/a.fkm");
  EXPECT_TRUE(shell.OnFileSave());  // no question this time
  shell.prompts.paths = {"/m/b.fkm"};
  EXPECT_TRUE(shell.OnFileSaveAs());
  EXPECT_EQ(shell.saves, (std::vector<std::string>{"/m/a.fkm", "/m/a.fkm", "/m/b.fkm"}));
  EXPECT_EQ(shell.GetPathName(), "/m/b.fkm");
  EXPECT_FALSE(shell.OnFileSaveAs());  // cancelled
  EXPECT_EQ(shell.GetPathName(), "/m/b.fkm");
}

TEST_F(ShellFlowTest, FailedOpenNeverBecomesTheShellsFile) {
  shell.prompts.saveAnswers = {VSaveAnswer::No};
  shell.prompts.paths = {"/m/broken.fkm"};
  // No such file exists in the test's files, so the load fails; the shell is left with no path and
  // the next save asks for a name instead of writing into the broken file.
  EXPECT_FALSE(shell.OnFileOpen());
  EXPECT_TRUE(shell.GetPathName().empty());
  shell.modified = true;
  shell.prompts.paths = {"/m/other.fkm"};
  EXPECT_TRUE(shell.OnFileSave());
  EXPECT_EQ(shell.saves, std::vector<std::string>{"/m/other.fkm"});
  EXPECT_FALSE(shell.files.count("/m/broken.fkm"));
}

TEST_F(ShellFlowTest, OpenLoadsAndRemembersFourRecentFiles) {
  shell.modified = false;
  // Opening 1 to 5 and then 3 again moves 3 to the front, and the list of four drops the oldest
  // entry, giving 3, 5, 4, 2.
  for (const char* path : {"/m/1.fkm", "/m/2.fkm", "/m/3.fkm", "/m/4.fkm", "/m/5.fkm"}) shell.files[path] = path;
  for (const char* path : {"/m/1.fkm", "/m/2.fkm", "/m/3.fkm", "/m/4.fkm", "/m/5.fkm", "/m/3.fkm"})
    ASSERT_TRUE(shell.OpenDocumentFile(path)) << path;
  EXPECT_EQ(shell.content, "/m/3.fkm");
  EXPECT_EQ(shell.GetPathName(), "/m/3.fkm");
  const std::vector<std::string> expected{"/m/3.fkm", "/m/5.fkm", "/m/4.fkm", "/m/2.fkm"};
  EXPECT_EQ(shell.RecentFiles().Files(), expected);

  // A new shell object reads the same list from the profile.
  FakeShell next;
  next.profile = shell.profile;
  // The profile map is copied, so this shell reads the list written by the first shell's opens.
  next.LoadStdProfileSettings(4);
  EXPECT_EQ(next.RecentFiles().Files(), expected);
  // A recent file that no longer opens leaves the list.
  next.files = shell.files;
  next.files.erase("/m/4.fkm");
  // Index 2 is /m/4.fkm, erased above: its open fails, it leaves the list, and the profile no
  // longer holds a fourth entry.
  EXPECT_FALSE(next.OpenRecentFile(2));
  EXPECT_EQ(next.RecentFiles().Files(), (std::vector<std::string>{"/m/3.fkm", "/m/5.fkm", "/m/2.fkm"}));
  EXPECT_FALSE(next.profile.count("Recent File List\\File4"));
  // Recent-file command ids count up from ID_FILE_MRU_FILE1, so +1 opens the second entry,
  // /m/5.fkm.
  EXPECT_TRUE(next.RouteCommand(ID_FILE_MRU_FILE1 + 1));
  EXPECT_EQ(next.content, "/m/5.fkm");
  // Only three entries remain, so the fourth recent-file entry is disabled.
  EXPECT_FALSE(next.UpdateCommand(ID_FILE_MRU_FILE1 + 3).enabled);
}

TEST_F(ShellFlowTest, FileCommandsNeedAShell) {
  shell.prompts.saveAnswers = {VSaveAnswer::No};
  // Closing through the command chain with the answer No leaves the program without a shell.
  ASSERT_TRUE(shell.RouteCommand(ID_FILE_CLOSE));
  EXPECT_FALSE(shell.IsShellInitialized());
  // Without a shell, Save, Save As and Close are disabled and a direct OnFileSave fails, while New
  // stays enabled.
  for (int id : {ID_FILE_SAVE, ID_FILE_SAVE_AS, ID_FILE_CLOSE}) EXPECT_FALSE(shell.UpdateCommand(id).enabled) << id;
  EXPECT_TRUE(shell.UpdateCommand(ID_FILE_NEW).enabled);
  EXPECT_FALSE(shell.OnFileSave());
}

}  // namespace
