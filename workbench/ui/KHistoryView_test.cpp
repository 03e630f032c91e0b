// The read-only history grid over a real shell model.

#include "workbench/ui/test/TableViewTest.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Short name for the header row, so that data row n is H + n.
constexpr int H = KTableView::kHeaderRow;

class KHistoryViewTest : public TableViewTest {
 protected:
  static void SetUpTestSuite() {
    TableViewTest::SetUpTestSuite();
    // Fixes en_US so the shown numbers and the exported CSV match the golden file byte for byte.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  }
};

TEST_F(KHistoryViewTest, ShowsFourReadOnlyColumnsWithHalfWidths) {
  KHistoryView& v = Open<KHistoryView>();
  EXPECT_TRUE(v.IsReadOnly());
  EXPECT_EQ(v.GetMaxCol(), 4);
  EXPECT_EQ(v.GetColWidth(4), 14);
  // With five observations and three forecasts, row H + 6 is the first forecast row.
  EXPECT_EQ(v.ObservationCount(), 5);
  EXPECT_EQ(v.ForecastCount(), 3);
  EXPECT_EQ(v.GetText(H, 3), "forecast");
  EXPECT_EQ(v.GetText(H, 4), "variance");
  EXPECT_EQ(v.GetDisplayText(H + 1, 2), "10.00");
  EXPECT_EQ(v.GetDisplayText(H + 1, 3), "10.00");  // the input model's output is the series itself
  EXPECT_EQ(v.GetDisplayText(H + 6, 3), "60.00");
  EXPECT_EQ(v.GetText(H + 6, 4), QStringLiteral("\u00B1") + "5.00");
  EXPECT_FALSE(v.OnUpdateCommand(ID_FORMAT_NEW_OBSERVATION).enabled);
  EXPECT_TRUE(nvtest::SaveArtifact(v, "history_view.png"));

  const auto folder = nvtest::TestFolder();
  // The screen double answers the save dialog with this path, so the export writes there.
  screen.fileName = QString::fromStdString((folder / "history.csv").string());
  v.OnCommand(ID_FILE_EXPORT_CSV);
  std::ifstream in(folder / "history.csv");
  std::ostringstream text;
  text << in.rdbuf();
  std::ifstream golden(std::filesystem::path(GOLDEN_FOLDER) / "view_history.csv");
  std::ostringstream expected;
  expected << golden.rdbuf();
  EXPECT_EQ(text.str(), expected.str());
}

}  // namespace
