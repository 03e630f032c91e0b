// The table view inside the running workbench: the model frame's "Table" tab of a series, reached
// through the menus, their keys, the toolbar and the grid's context menu.
#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "libs/kshell/VQtCommands.h"
#include "workbench/app/test/KestrixAppFixture.h"
#include "workbench/shell/KDocument.h"
#include "workbench/shell/KMainFrame.h"
#include "workbench/shell/KestrixCommands.h"
#include "workbench/ui/KTableView.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QToolBar>

namespace {

class KestrixTableViewsTest : public KestrixAppFixture {
 protected:
  // Opens the table tab of a new series ("Series 1", two points) and gives its grid the focus.
  void OpenTable() {
    Start();
    series = app->TopModel()->AddSeries()->GetReference();
    ASSERT_TRUE(series);
    ASSERT_TRUE(app->ShowModelView(series->GetForecastsModel()->GetId(), 2));
    for (VView* view : app->ActiveDocument()->Views())
      if (auto* found = dynamic_cast<KTableView*>(view)) table = found;
    ASSERT_TRUE(table);
    QApplication::setActiveWindow(table->window());
    table->GetTableWindow()->setFocus();
    QApplication::processEvents();
  }
  QWidget* Grid() const { return table->GetTableWindow(); }
  QWidget* Viewport() const { return qobject_cast<QAbstractScrollArea*>(Grid())->viewport(); }
  // Presses keys on the grid as a user does, then lets the queued commands run.
  void Press(Qt::Key key, Qt::KeyboardModifiers modifiers) {
    QTest::keyClick(Grid(), key, modifiers);
    QApplication::processEvents();
  }
  QAction* Entry(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions())
      if (action->text().remove('&') == text) return action;
    return nullptr;
  }

  KChannel* series = nullptr;
  KTableView* table = nullptr;
};

TEST_F(KestrixTableViewsTest, TheFormatMenuAndItsKeysReachTheTableCommands) {
  OpenTable();
  EXPECT_EQ(table->GetText(1, 1), "Series 1");
  EXPECT_EQ(table->ObservationCount(), 2);
  // The model window's menu set has the Format menu, and it is not empty.
  QMenu* format = app->MainFrameWindow()->FindMenu(IDR_MODEL, "Format");
  ASSERT_TRUE(format);
  for (const char* text : {"New Observation", "Delete Observation", "Fix Title", "Zoom In"})
    EXPECT_TRUE(Entry(*format, text)) << text;
  ASSERT_TRUE(app->MainFrameWindow()->FindMenu(IDR_TABLE, "Format"));

  table->SetActiveCell(KTableView::kHeaderRow + 1, KTableView::kValueCol);
  EXPECT_FALSE(Enabled(ID_FORMAT_DELETE_OBSERVATION));             // only two observations
  Press(Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);  // New Observation
  EXPECT_EQ(series->NumObservations(), 3);
  EXPECT_EQ(table->ObservationCount(), 3);
  Press(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(series->NumObservations(), 2);
  Press(Qt::Key_Y, Qt::ControlModifier);  // redo, as Ctrl+Shift+Z
  EXPECT_EQ(series->NumObservations(), 3);

  int row, col;
  table->GetActiveCell(row, col);
  EXPECT_EQ(row, KTableView::kHeaderRow + 3);
  Press(Qt::Key_Delete, Qt::ControlModifier | Qt::ShiftModifier);  // Delete Observation
  EXPECT_EQ(series->NumObservations(), 2);

  // Fix Title through its entry, with its check mark following.
  app->Commands().Update();
  QAction* fixTitle = app->Commands().Find(ID_FORMAT_SCROLL_HEAD);
  EXPECT_TRUE(fixTitle->isChecked());
  fixTitle->trigger();
  QApplication::processEvents();
  app->Commands().Update();
  EXPECT_FALSE(fixTitle->isChecked());
  EXPECT_EQ(table->GetFixedRows(), 0);

  // Print is there for the table.
  EXPECT_TRUE(Enabled(ID_FILE_PRINT));

  // A picture of the Format menu as it opens over the table.
  format->popup(table->mapToGlobal(QPoint(20, 20)));
  QApplication::processEvents();
  EXPECT_TRUE(nvtest::SaveArtifact(*format, "kestrix_table_format_menu.png"));
  format->close();
}

TEST_F(KestrixTableViewsTest, CtrlCCopiesTheSelectedCellsAsText) {
  OpenTable();
  QApplication::clipboard()->clear();
  EXPECT_TRUE(Enabled(ID_EDIT_COPY));
  table->SetSelection(KTableView::kHeaderRow, 1, KTableView::kHeaderRow + 2, 2);
  Press(Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split('\n');
  ASSERT_EQ(lines.size(), 4);  // three rows, each ending in a line feed
  EXPECT_EQ(lines[0], "date\tvalue");
  EXPECT_EQ(lines[1], table->GetDisplayText(3, 1) + "\t" + table->GetDisplayText(3, 2));
  EXPECT_FALSE(lines[1].split('\t')[0].isEmpty());
  EXPECT_TRUE(lines[3].isEmpty());
}

TEST_F(KestrixTableViewsTest, TheToolbarButtonAndTheGridsContextMenuAddAndDeleteRows) {
  OpenTable();
  table->SetActiveCell(KTableView::kHeaderRow + 1, KTableView::kValueCol);
  QToolBar* bar = app->MainFrameWindow()->findChild<QToolBar*>("ToolBar166");
  ASSERT_TRUE(bar);
  QWidget* button = bar->widgetForAction(app->Commands().Find(ID_FORMAT_NEW_OBSERVATION));
  ASSERT_TRUE(button);
  app->Commands().Update();
  QTest::mouseClick(button, Qt::LeftButton);
  QApplication::processEvents();
  EXPECT_EQ(series->NumObservations(), 3);

  // A right click on a cell opens the menu with the editing commands.
  const QRect cell = table->GetCellRect(KTableView::kHeaderRow + 1, KTableView::kValueCol);
  ASSERT_FALSE(cell.isEmpty());
  QContextMenuEvent click(QContextMenuEvent::Mouse, cell.center(), Viewport()->mapToGlobal(cell.center()));
  QApplication::sendEvent(Viewport(), &click);
  auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  ASSERT_TRUE(menu);
  for (const char* text : {"Undo", "Redo", "Copy", "Paste", "Select All", "New Observation"})
    EXPECT_TRUE(Entry(*menu, text)) << text;
  EXPECT_TRUE(nvtest::SaveArtifact(*menu, "kestrix_table_context_menu.png"));
  QAction* remove = Entry(*menu, "Delete Observation");
  ASSERT_TRUE(remove);
  EXPECT_TRUE(remove->isEnabled());
  remove->trigger();
  menu->close();
  QApplication::processEvents();
  EXPECT_EQ(series->NumObservations(), 2);
  EXPECT_TRUE(nvtest::SaveArtifact(*app->MainFrameWindow(), "kestrix_table_tab.png"));
}

}  // namespace
