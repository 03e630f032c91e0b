#pragma once

// The fixture that the tests of the explorer over the real drivers of bin/DataDrv share: the
// offscreen QApplication, answers to the modal dialogs a command opens, and the databases tree's
// items. A test starts the explorer itself with PelorinApplication("DataDrv").

#include "explorer/ui/ContainerView.h"
#include "explorer/ui/DatabasesView.h"
#include "explorer/ui/MainFrame.h"
#include "tests/support/OffscreenQt.h"

#include <QApplication>
#include <QStringList>
#include <QTimer>

#include <functional>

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

  static QStringList TreeItems(CMainFrame& frame) {
    QStringList names;
    CDatabasesTree* tree = frame.Container()->Databases()->Tree();
    for (int i = 0; i < tree->topLevelItemCount(); ++i) names << tree->topLevelItem(i)->text(0);
    return names;
  }
};
