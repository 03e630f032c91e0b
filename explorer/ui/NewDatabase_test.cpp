// File > New on the SQL Server driver, through the real Qt dialogs and the data manager, to a
// database created on the local PostgreSQL cluster.

#include "CommandIds.h"
#include "ContainerView.h"
#include "DatabasesView.h"
#include "MainFrame.h"
#include "PelorinApplication.h"

#include "NvDtMgr.h"
#include "NvTestSupport.h"
#include "OffscreenQt.h"
#include "SqlSrvTestSettings.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace {

using sqlsrvtest::kServer;

[[maybe_unused]] testing::Environment* const environment =
    testing::AddGlobalTestEnvironment(sqlsrvtest::DriverEnvironment());

class NewDatabaseTest : public nvtest::OffscreenTest {
protected:
    // Runs answer on the next modal dialog of type T as soon as it shows.
    template <typename T>
    static void WhenShown(std::function<void(T*)> answer)
    {
        QTimer::singleShot(10, [answer] {
            auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible()) {
                WhenShown(answer);
                return;
            }
            answer(dialog);
        });
    }

    static QStringList TreeItems(CMainFrame& frame)
    {
        QStringList names;
        CDatabasesTree* tree = frame.Container()->Databases()->Tree();
        for (int i = 0; i < tree->topLevelItemCount(); ++i)
            names << tree->topLevelItem(i)->text(0);
        return names;
    }
};

TEST_F(NewDatabaseTest, FileNewNamesAFileThatDoesNotExistAndCreatesTheDatabase)
{
    const std::string name = sqlsrvtest::NewDatabaseName("nvnew");
    const std::filesystem::path folder = nvtest::TestFolder();
    const std::filesystem::path file = folder / (name + ".mdf");
    ASSERT_FALSE(std::filesystem::exists(file));

    PelorinApplication pelorin("DataDrv");
    ASSERT_TRUE(pelorin.InitInstance(0));
    CMainFrame& frame = *pelorin.MainFrame();
    pelorin.App().ServerClicked(kServer);
    ASSERT_STREQ(pelorin.App().GetSelectedServer(), kServer);
    ASSERT_FALSE(TreeItems(frame).contains(QString::fromStdString(name)));
    frame.UpdateCommands();
    ASSERT_TRUE(frame.Command(ID_DATABASE_NEW)->isEnabled());

    QString question;
    bool wantsNewNames = false;
    WhenShown<QFileDialog>([&](QFileDialog* dialog) {
        wantsNewNames = dialog->fileMode() == QFileDialog::AnyFile;
        dialog->setDirectory(QString::fromStdString(folder.string()));
        auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(typed, nullptr);
        typed->setText(QString::fromStdString(name + ".mdf"));
        nvtest::SaveArtifact(*dialog, "pelorin-new-database-dialog.png");
        WhenShown<QMessageBox>([&](QMessageBox* box) {
            question = box->text();
            box->button(QMessageBox::Yes)->click();
        });
        static_cast<QDialog*>(dialog)->accept();  // QFileDialog reads the typed name
    });
    frame.Command(ID_DATABASE_NEW)->trigger();

    EXPECT_TRUE(wantsNewNames);
    EXPECT_EQ(question.toStdString(), "Do you wish to create new data storage \"" + name + "\"?");
    EXPECT_TRUE(TreeItems(frame).contains(QString::fromStdString(name)));
    EXPECT_EQ(pelorin.App().GetSelectedDatabase(), name);
    EXPECT_GE(NumTables(kServer, name.c_str()), 0) << "the new database is open";
    pelorin.ExitInstance();
}

}  // namespace
