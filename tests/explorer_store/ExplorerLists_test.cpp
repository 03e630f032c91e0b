// A folder that the explorer creates with File > New is known at once to a workbench running beside
// it: the workbench's import, opened again, offers it, while the explorer still runs.
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/store/KFolderStore.h"
#include "explorer/ui/CommandIds.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "tests/explorer_store/ExplorerProcess.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/ScriptedPrompts.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/SymbolImport.h"

#include <gtest/gtest.h>
#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

// The import's screen in the workbench program: every message is kept, and nothing is chosen.
struct SilentScreen : ScreenPrompts, ProgressDisplay, StringSelector {
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    messages += text + "\n";
    return MessageAnswer::Ok;
  }
  void* OwnerWindow() override { return nullptr; }
  void Open(const std::string&, bool) override {}
  void SetPosition(int) override {}
  void SetMessage(const std::string&) override {}
  bool Pump() override { return false; }
  void Close() override {}
  bool SelectStrings(StringSelection&) override { return false; }
  std::string messages;
};

// The workbench in a program of its own, started before the explorer makes the folder: it runs the
// import twice, each time choosing the server "MetaStock" and cancelling the database choice, and
// sends the databases each import offered ("" when it offered none). The second import waits for
// a byte on go.
pid_t StartWorkbench(const fs::path& folder, int go, int out) {
  const pid_t child = fork();
  if (child != 0) return child;
  GetFolderStore()->Open((folder / "model.kmf").c_str());
  NvDataManagerModule manager;
  if (!manager.Open(DTMGR_LIBRARY) || manager.OpenModule(METASTOCK_DRIVER) != 1) _exit(1);
  nvtest::ScriptedPrompts prompts;
  SilentScreen screen;
  ImportScreen import{screen, screen, screen};
  auto* top = new KShellModel();
  for (int run = 0; run < 2; ++run) {
    if (run == 1) {
      char byte;
      if (read(go, &byte, 1) != 1) _exit(1);
    }
    prompts.answers = {"MetaStock"};
    prompts.questions.clear();
    ImportFromDataServers(manager, *top, import);
    std::string offered;
    for (const auto& question : prompts.questions)
      if (question.caption == "Select Database") offered = question.prompt;
    nvtest::WriteMessage(out, offered);
  }
  _exit(0);
}

TEST(ExplorerLists, AFolderMadeWithFileNewIsOfferedByAWorkbenchImportBesideTheExplorer) {
  nvtest::TestRegistry registry;
  const fs::path folder = nvtest::TestFolder();
  const fs::path created = folder / "new quotes";
  fs::create_directories(created);  // made in the folder chooser, as its "New Folder" button does

  int go[2], offers[2];
  ASSERT_EQ(pipe(go), 0);
  ASSERT_EQ(pipe(offers), 0);
  const pid_t workbench = StartWorkbench(folder, go[0], offers[1]);
  ASSERT_GT(workbench, 0);
  close(offers[1]);
  EXPECT_EQ(nvtest::ReadMessage(offers[0], std::chrono::seconds(60)), "") << "no folder before the explorer's";

  nvtest::ExplorerProgram explorer;
  const std::string made = explorer.Start([&](PelorinApplication& pelorin, CMainFrame& frame) -> std::string {
    pelorin.App().ServerClicked("MetaStock");
    frame.show();
    QTimer answer;  // the folder chooser, then the question whether to create the data storage
    QObject::connect(&answer, &QTimer::timeout, [&] {
      QWidget* modal = QApplication::activeModalWidget();
      if (auto* chooser = qobject_cast<QFileDialog*>(modal)) {
        chooser->setDirectory(QString::fromStdString(folder.string()));
        chooser->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(created.filename().string()));
        static_cast<QDialog*>(chooser)->accept();  // QFileDialog reads the typed name
      } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
        box->button(QMessageBox::Yes)->click();
      }
    });
    answer.start(20);
    frame.UpdateCommands();
    if (!frame.Command(ID_DATABASE_NEW)->isEnabled()) return "File > New is disabled";
    frame.Command(ID_DATABASE_NEW)->trigger();
    const QString name = QString::fromStdString(created.string() + "/");
    return frame.Container()->Databases()->Tree()->findItems(name, Qt::MatchExactly).size() == 1
               ? "made"
               : "the tree does not list " + name.toStdString();
  });
  ASSERT_EQ(made, "made");

  ASSERT_EQ(write(go[1], "g", 1), 1);
  EXPECT_EQ(nvtest::ReadMessage(offers[0], std::chrono::seconds(60)), created.string() + "/");
  int status = 0;
  waitpid(workbench, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  EXPECT_TRUE(explorer.Kill()) << "the explorer ran all along";
  for (int fd : {go[0], go[1], offers[0]}) close(fd);
}

}  // namespace
