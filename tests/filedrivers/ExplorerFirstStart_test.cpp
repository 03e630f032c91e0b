// The explorer's first start over the real drivers, as a newcomer meets it: the sample folder
// registered with metastock_add_folder, no selection saved yet.
#include "explorer/app/PelorinApplication.h"
#include "explorer/app/test/ExplorerDriverTest.h"
#include "explorer/core/PelorinApp.h"
#include "explorer/ui/ContainerView.h"
#include "explorer/ui/MainFrame.h"
#include "explorer/ui/ServersBar.h"
#include "explorer/ui/TablesView.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <QListWidget>
#include <QTest>

#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

constexpr const char* kMetaStock = "MetaStock";

using ExplorerFirstStartTest = ExplorerDriverTest;

// The first start shows the server that holds the sample, not simply the first server of the bar;
// once the user picked another server, the next start shows that one.
TEST_F(ExplorerFirstStartTest, ShowsTheServerThatHoldsTheSampleUntilTheUserPicksAnother) {
  nvtest::TestRegistry registry;
  const std::string quotes = (nvtest::TestFolder() / "quotes").string() + "/";
  fs::create_directories(quotes);
  fs::copy(SAMPLE_FOLDER, quotes);
  const nvtest::CommandResult add =
      nvtest::RunCommand((nvtest::ProgramFolder() / "metastock_add_folder").string() + " " + quotes);
  ASSERT_EQ(add.exitCode, 0) << add.output;

  std::string first;
  {
    PelorinApplication pelorin("DataDrv");
    ASSERT_TRUE(pelorin.InitInstance(0));
    CMainFrame& frame = *pelorin.MainFrame();
    QListWidget* servers = frame.ServersBar()->List();
    ASSERT_GT(servers->count(), 1);
    first = servers->item(0)->text().toStdString();
    ASSERT_NE(first, kMetaStock) << "the bar's first server holds the sample: nothing to choose";
    EXPECT_EQ(std::string(pelorin.App().GetSelectedServer()), kMetaStock);
    ASSERT_NE(servers->currentItem(), nullptr);
    EXPECT_EQ(servers->currentItem()->text().toStdString(), kMetaStock);
    EXPECT_EQ(TreeItems(frame).join(",").toStdString(), quotes);
    EXPECT_EQ(frame.Container()->Tables()->model()->rowCount(), 4);  // the sample's four securities
    EXPECT_TRUE(frame.Container()->Caption().startsWith(kMetaStock)) << frame.Container()->Caption().toStdString();

    // A click on the first server: its choice is kept, although it holds no database.
    QTest::mouseClick(servers->viewport(), Qt::LeftButton, {}, servers->visualItemRect(servers->item(0)).center());
    EXPECT_EQ(std::string(pelorin.App().GetSelectedServer()), first);
    pelorin.ExitInstance();
  }
  PelorinApplication again("DataDrv");
  ASSERT_TRUE(again.InitInstance(0));
  EXPECT_EQ(std::string(again.App().GetSelectedServer()), first);
  again.ExitInstance();
}

}  // namespace
