// The table view in a process whose locale is de_DE.UTF-8: German month names on screen, typed
// numbers in German, exports with ";" between C-locale numbers.

#include "workbench/ui/test/TableViewTest.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

constexpr int H = KTableView::kHeaderRow;

using KTableViewGermanTest = TableViewTest;

// Checks the German-locale behaviour. Dates show German month names and typed numbers use a comma,
// while the CSV export writes ";"-separated fields with dd.MM.yyyy dates and a point as the
// decimal separator.
TEST_F(KTableViewGermanTest, GermanOnScreenCLocaleInFiles) {
  ASSERT_EQ(QLocale().decimalPoint(), ",");
  KTableView& v = Open();
  const QString march = QLocale().toString(QDate(2024, 1, 1), "d MMM yyyy");
  EXPECT_EQ(v.GetDisplayText(H + 1, 1), march);
  EXPECT_TRUE(march.startsWith("1 Jan")) << march.toStdString();

  Type(H + 2, 2, "12,5");
  // Row H + 2 holds the series' second point, at index 1.
  EXPECT_DOUBLE_EQ(data->GetValue(1), 12.5);
  EXPECT_EQ(v.GetDisplayText(H + 2, 2), "12,50");
  const QString typedDate = QLocale().toString(QDate(2024, 1, 9), "d MMM yyyy");
  Type(H + 3, 1, typedDate);
  EXPECT_TRUE(screen.warnings.empty());
  // Accepting a date typed in German means no warning is shown and the series gains that date.
  EXPECT_TRUE(data->HasDate(TestDay(2024, 1, 9)));

  const auto file = nvtest::TestFolder() / "prices.csv";
  ASSERT_TRUE(v.ExportCsv(QString::fromStdString(file.string())));
  std::ifstream in(file);
  std::string header, first, second;
  std::getline(in, header);
  std::getline(in, first);
  std::getline(in, second);
  EXPECT_EQ(header, "date;value;forecast");
  // The forecast column of observation rows is exported as 0.
  EXPECT_EQ(first, "01.01.2024;10;0");
  EXPECT_EQ(second, "02.01.2024;12.5;0");
  // Also saves a screenshot of the view as a test artifact.
  EXPECT_TRUE(nvtest::SaveArtifact(v, "table_view_de.png"));
}

}  // namespace
