// VSpreadView in a process whose locale is de_DE.UTF-8: stored numbers stay C-locale text, typed
// numbers are read in the user's locale, shown numbers and dates go through it.

#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"
#include "viewlibs/kgrid/test/SpreadViewTestView.h"

#include <gtest/gtest.h>
#include <QTest>

#include <cstdio>

namespace {

TEST(SpreadViewGermanLocale, NumbersStoredInCShownAndTypedInGerman) {
  nvtest::StartOffscreenQt();
  InitKGridDLL();
  // The environment really is German: the C library and Qt both use the decimal comma.
  char probe[16];
  std::snprintf(probe, sizeof probe, "%.1f", 0.5);
  ASSERT_STREQ(probe, "0,5");
  ASSERT_EQ(QLocale().decimalPoint(), ",");

  RecordingView view;
  view.resize(400, 300);
  view.show();
  view.OnInitialUpdate();
  view.SetMaxRow(5);
  view.SetMaxCol(2);

  view.SetNumber(1, 1, 1.0 / 3.0);
  EXPECT_EQ(view.GetText(1, 1), "0.3333333333333");
  EXPECT_DOUBLE_EQ(view.GetNumber(1, 1), 0.3333333333333);
  view.SetNumberFormat(1, 1, "0.00");
  EXPECT_EQ(view.GetDisplayText(1, 1), "0,33");

  const struct {
    const char* typed;
    double value;
  } typed[] = {{"12,5", 12.5}, {"12.5", 12.5}, {"-3", -3}, {"1.234,5", 1234.5}, {"abc", 0}};
  for (const auto& t : typed) {
    view.SetActiveCell(2, 2);
    ASSERT_TRUE(view.StartEditCell());
    view.Editor()->clear();
    QTest::keyClicks(view.Editor(), t.typed);
    EXPECT_DOUBLE_EQ(view.GetNumber(2, 2), t.value) << t.typed << " (open editor)";
    QTest::keyClick(view.Editor(), Qt::Key_Return);
    EXPECT_EQ(view.GetText(2, 2), t.typed);  // the typed text is kept
    EXPECT_DOUBLE_EQ(view.GetNumber(2, 2), t.value) << t.typed;
  }

  // The editor of a number cell shows it in the user's locale.
  view.SetActiveCell(1, 1);
  ASSERT_TRUE(view.StartEditCell());
  EXPECT_EQ(view.Editor()->text(), "0,3333333333333");
  QTest::keyClick(view.Editor(), Qt::Key_Escape);

  // Dates through the locale: 15 March 2023.
  view.SetNumber(3, 1, 45000);
  view.SetNumberFormat(3, 1, "d MMM yyyy");
  EXPECT_EQ(view.GetDisplayText(3, 1), QLocale().toString(QDate(2023, 3, 15), "d MMM yyyy"));
  EXPECT_TRUE(view.GetDisplayText(3, 1).startsWith("15 M"));
  view.SetNumberFormat(3, 1, "dd.mm.yyyy");
  EXPECT_EQ(view.GetDisplayText(3, 1), "15.03.2023");
}

}  // namespace
