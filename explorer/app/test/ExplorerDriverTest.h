#pragma once

// The fixture that the tests of the explorer over the real drivers of bin/DataDrv share: the
// offscreen QApplication, answers to the modal dialogs a command opens (File > New's among them),
// and the databases tree's items. A test starts the explorer itself with PelorinApplication("DataDrv").

#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/MainFrame.h"
#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

#include <filesystem>
#include <functional>
#include <string>

class ExplorerDriverTest : public nvtest::OffscreenTest {
 protected:
  // Runs answer on the next modal dialog of type T as soon as it shows.
  template <typename T>
  static void WhenShown(std::function<void(T*)> answer) {
    QTimer::singleShot(10, [answer] {
      auto* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
      if (!dialog || !dialog->isVisible()) {
        WhenShown(answer);
        return;
      }
      answer(dialog);
    });
  }

  // Answers the chooser that File > New opens: types name in folder (saving a picture of the
  // dialog as artifact when one is named) and says Yes to the question whether to create it.
  // wantsNewNames tells whether the chooser took names of files that do not exist; question is the
  // question's text, title (when given) the chooser's.
  static void AnswerFileNew(const std::filesystem::path& folder, const QString& name, bool& wantsNewNames,
                            QString& question, const std::string& artifact = "", QString* title = nullptr) {
    WhenShown<QFileDialog>([folder, name, artifact, &wantsNewNames, &question, title](QFileDialog* dialog) {
      wantsNewNames = dialog->fileMode() == QFileDialog::AnyFile;
      if (title) *title = dialog->windowTitle();
      dialog->setDirectory(QString::fromStdString(folder.string()));
      auto* typed = dialog->findChild<QLineEdit*>("fileNameEdit");
      ASSERT_NE(typed, nullptr);
      typed->setText(name);
      if (!artifact.empty()) nvtest::SaveArtifact(*dialog, artifact);
      WhenShown<QMessageBox>([&question](QMessageBox* box) {
        question = box->text();
        box->button(QMessageBox::Yes)->click();
      });
      static_cast<QDialog*>(dialog)->accept();  // QFileDialog reads the typed name
    });
  }

  static QStringList TreeItems(CMainFrame& frame) {
    QStringList names;
    CDatabasesTree* tree = frame.Container()->Databases()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
  }
};
