// The shared Qt prompts registered through the binding with the data manager it loaded: the data
// manager's server dialog is then a Qt dialog. Nothing here links the data manager.
#include "libs/qtkit/QtPromptProvider.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"
#include "workbench/core/NvDataManagerModule.h"
#include "workbench/core/NvSourceLists.h"

#include <QApplication>
#include <QInputDialog>
#include <QTimer>

#include <gtest/gtest.h>

#include <string>

namespace {

using DataManagerQtPrompts = nvtest::OffscreenTest;

TEST_F(DataManagerQtPrompts, TheServerDialogIsAQtDialog) {
  NvDataManagerModule dataManager;
  ASSERT_TRUE(dataManager.Open(DTMGR_LIBRARY));
  const std::string driver = (nvtest::ProgramFolder() / nvtest::kTestDriverFolder / "TestDrvRO.so").string();
  ASSERT_EQ(dataManager.OpenModule(driver.c_str()), 1);
  QtPromptProvider prompts(dataManager.PromptProviderSetter());

  QString caption;
  QTimer::singleShot(0, [&caption] {
    auto* dialog = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    caption = dialog->windowTitle();
    dialog->setTextValue("TestDrvRO");
    dialog->accept();
  });
  NvServerList servers(dataManager);
  EXPECT_STREQ(servers.SelectDialog(nullptr), "TestDrvRO");
  EXPECT_EQ(caption, "Select Server");
}

}  // namespace
