// The two-list selection dialog on the offscreen platform.
#include "workbench/ui/CDialogSelectStrings.h"
#include "workbench/ui/QtStringSelector.h"

#include "libs/qtkit/Clipboard.h"
#include "tests/support/OffscreenQt.h"

#include <QApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace {

using Items = std::vector<std::string>;

// The enabled state of the five buttons, compared as a whole in each case.
struct Buttons {
  bool move, moveAll, back, backAll, ok;
  bool operator==(const Buttons&) const = default;
};

class SelectStringsDialogTest : public nvtest::OffscreenTest {
 protected:
  // Each call replaces the previous dialog with a new one. show() triggers the one-time fill from
  // texts.
  void Show(const std::string& available, const std::string& chosen, const std::string& delimiter = "\n") {
    dialog_ = std::make_unique<CDialogSelectStrings>();
    dialog_->texts.title = "Select symbols";
    dialog_->texts.prompt = "Please select the symbols to model from the list below";
    dialog_->texts.availableLabel = "Available symbols";
    dialog_->texts.chosenLabel = "Selected symbols";
    dialog_->texts.delimiter = delimiter;
    dialog_->texts.available = available;
    dialog_->texts.chosen = chosen;
    dialog_->show();
  }
  // Finds the controls by the object names that the dialog's constructor gives them.
  QListWidget* List(const char* name) const { return dialog_->findChild<QListWidget*>(name); }
  QPushButton* Button(const char* name) const { return dialog_->findChild<QPushButton*>(name); }
  Items ItemsOf(const char* name) const {
    Items items;
    for (int i = 0; i < List(name)->count(); ++i) items.push_back(List(name)->item(i)->text().toStdString());
    return items;
  }
  Buttons States() const {
    return {Button("move")->isEnabled(), Button("moveAll")->isEnabled(), Button("back")->isEnabled(),
            Button("backAll")->isEnabled(), Button("ok")->isEnabled()};
  }
  // Adds to the selection, because the lists use multi-selection.
  void Select(const char* list, const std::vector<int>& rows) const {
    for (int row : rows) List(list)->item(row)->setSelected(true);
  }

  std::unique_ptr<CDialogSelectStrings> dialog_;
};

TEST_F(SelectStringsDialogTest, MovesItemsAndEnablesTheButtons) {
  struct Case {
    const char* what;
    std::string available, chosen;
    std::vector<int> selectLeft, selectRight;
    const char* click;  // null: no click
    Items left, right;
    Buttons buttons;
  };
  // In the ">" case rows 2 and 0 are selected, and A and C arrive in list order. The "chosen and
  // available" case drops "ibm" because "IBM" is available, but keeps everything else.
  const Case cases[] = {
      {"shown", "A\nB\nC", "", {}, {}, nullptr, {"A", "B", "C"}, {}, {false, true, false, false, false}},
      {"an empty database", "", "", {}, {}, nullptr, {}, {}, {false, false, false, false, false}},
      {"a selection", "A\nB", "", {1}, {}, nullptr, {"A", "B"}, {}, {true, true, false, false, false}},
      {">", "A\nB\nC", "", {2, 0}, {}, "move", {"B"}, {"A", "C"}, {false, true, false, true, true}},
      {">>", "A\nB\nC", "X", {1}, {}, "moveAll", {}, {"X", "A", "B", "C"}, {false, false, false, true, true}},
      {"<", "A", "X\nY\nZ", {}, {0, 2}, "back", {"A", "X", "Z"}, {"Y"}, {false, true, false, true, true}},
      {"<<", "", "X\nY", {}, {1}, "backAll", {"X", "Y"}, {}, {false, true, false, false, false}},
      // A chosen item stays out only when an equal item is available (ignoring case), not when
      // a longer one begins with it.
      {"chosen and available",
       "IBM\nIBMX",
       "ibm\nMSFT",
       {},
       {},
       nullptr,
       {"IBM", "IBMX"},
       {"MSFT"},
       {false, true, false, true, true}},
      {"a prefix", "IBMX", "IBM", {}, {}, nullptr, {"IBMX"}, {"IBM"}, {false, true, false, true, true}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Show(c.available, c.chosen);
    Select("available", c.selectLeft);
    Select("chosen", c.selectRight);
    // A left click on the named button, which runs its clicked handler.
    if (c.click) QTest::mouseClick(Button(c.click), Qt::LeftButton);
    EXPECT_EQ(ItemsOf("available"), c.left);
    EXPECT_EQ(ItemsOf("chosen"), c.right);
    EXPECT_EQ(States(), c.buttons);
  }
}

TEST_F(SelectStringsDialogTest, OkWritesBothLists) {
  Show("A\nB\nC", "");
  EXPECT_EQ(dialog_->windowTitle(), "Select symbols");
  Select("available", {0, 2});
  QTest::mouseClick(Button("move"), Qt::LeftButton);
  QTest::mouseClick(Button("ok"), Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Accepted);
  // After OK each item is followed by the terminator, so the one item left becomes "B\n".
  EXPECT_EQ(dialog_->texts.available, "B\n");
  EXPECT_EQ(dialog_->texts.chosen, "A\nC\n");

  // Every character of the delimiter separates; the first one ends each item.
  Show("A,B;;C", "", ",;");
  EXPECT_EQ(ItemsOf("available"), (Items{"A", "B", "C"}));
  QTest::mouseClick(Button("moveAll"), Qt::LeftButton);
  QTest::mouseClick(Button("ok"), Qt::LeftButton);
  EXPECT_EQ(dialog_->texts.available, "");
  EXPECT_EQ(dialog_->texts.chosen, "A,B,C,");

  Show("A", "");
  QTest::mouseClick(Button("cancel"), Qt::LeftButton);
  EXPECT_EQ(dialog_->result(), QDialog::Rejected);
  // Cancel leaves texts as it was set, without the terminator that OK would add.
  EXPECT_EQ(dialog_->texts.available, "A");
}

TEST_F(SelectStringsDialogTest, RightClickPastesSymbolsByNameOrComment) {
  // The clipboard gives the words "ibm", "", "Msft", "XYZ" and "". "ibm" matches the first item's
  // comment and "Msft" matches MSFT by name. "XYZ" is not whole-equal to "XYZW" or "XY", and the
  // empty words never match the empty comment of "BARE: ".
  Show("INTL BUSINESS MACHINES: ibm\nMSFT\nXYZW: XY\nORCL: Oracle\nBARE: ", "");
  ASSERT_TRUE(EmptyClipboard());
  ASSERT_TRUE(SetClipboardText("  ibm \r\nMsft\tXYZ\n", nullptr));
  // The point near the bottom-left corner lies outside every child control, so the dialog itself
  // receives the press.
  QTest::mouseClick(dialog_.get(), Qt::RightButton, {}, QPoint(4, dialog_->height() - 4));
  EXPECT_EQ(ItemsOf("chosen"), (Items{"INTL BUSINESS MACHINES: ibm", "MSFT"}));
  EXPECT_EQ(ItemsOf("available"), (Items{"XYZW: XY", "ORCL: Oracle", "BARE: "}));
  EXPECT_TRUE(Button("ok")->isEnabled());

  // A picture of the dialog for inspection. Saving it is checked, but its content is not.
  const auto shot = std::filesystem::path(NV_ARTIFACT_DIR) / "select-symbols-dialog.png";
  std::filesystem::create_directories(shot.parent_path());
  EXPECT_TRUE(dialog_->grab().save(QString::fromStdString(shot.string())));

  // Without text on the clipboard nothing moves.
  ASSERT_TRUE(EmptyClipboard());
  // The earlier two choices stay and nothing new is added.
  QTest::mouseClick(dialog_.get(), Qt::RightButton, {}, QPoint(4, dialog_->height() - 4));
  EXPECT_EQ(ItemsOf("chosen").size(), 2u);
}

// The core's selection call runs the dialog modally and reads both lists back after OK.
TEST_F(SelectStringsDialogTest, SelectorRunsTheDialogModally) {
  QtStringSelector selector(nullptr);
  StringSelection selection;
  selection.available = "A\nB";
  // A zero-delay timer fires inside the modal loop that SelectStrings starts, so the dialog can be
  // driven while it is open. An ASSERT inside the lambda returns from the lambda only.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<CDialogSelectStrings*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    dialog->findChild<QPushButton*>("moveAll")->click();
    dialog->findChild<QPushButton*>("ok")->click();
  });
  ASSERT_TRUE(selector.SelectStrings(selection));
  EXPECT_EQ(selection.chosen, "A\nB\n");
  EXPECT_EQ(selection.available, "");

  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->findChild<QPushButton*>("cancel")->click(); });
  // Cancel makes the call return false and leaves the selection as the first run wrote it.
  EXPECT_FALSE(selector.SelectStrings(selection));
  EXPECT_EQ(selection.chosen, "A\nB\n");
}

}  // namespace
