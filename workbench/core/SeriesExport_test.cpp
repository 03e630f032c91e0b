// Exports of the table and history grids against golden files, and safe writing.

#include "workbench/core/SeriesExport.h"

#include "engine/model/KHistoryTable.h"
#include "engine/test/ModelTestSeries.h"
#include "engine/util/EngineValues.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Binary mode, so line endings are compared with the golden files byte for byte.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class SeriesExportTest : public ::testing::Test {
 protected:
  // Observations with a gap (a missing value) and a time of day, forecasts with a missing value.
  void SetUp() override {
    folder_ = nvtest::TestFolder();
    // d0 + 4.5 gives the third observation a time of day, and the missing middle value tests an
    // empty field.
    const double d0 = TestDay(2024, 1, 5);
    input = std::make_unique<TestSeries>(std::vector<double>{d0, d0 + 1, d0 + 4.5}, "Prices",
                                         std::vector<double>{1.0 / 3.0, NoValue(), -1234567.891});
    output = std::make_unique<TestSeries>(std::vector<double>{d0, d0 + 1}, "Fitted", std::vector<double>{0.5, 0.25});
    output->series->AddForecast(d0 + 7, 101.25, 99, 103.5);
    // An all-missing forecast, so its value exports as blanks or an empty field while its mark
    // stays 1.
    output->series->AddForecast(d0 + 8, NoValue(), NoValue(), NoValue());
  }
  static std::string Date(double date) { return DateToText(date); }
  void ExpectGolden(const std::string& text, const char* golden) {
    // Streaming the text into the failure shows the whole produced export beside the mismatch.
    EXPECT_EQ(text, ReadFile(std::filesystem::path(GOLDEN_FOLDER) / golden)) << text;
  }

  std::filesystem::path folder_;
  std::unique_ptr<TestSeries> input, output;
};

TEST_F(SeriesExportTest, TableExportsMatchTheirGoldenFiles) {
  const auto rows = TableExportRows(*input->series, output->series);
  // The same rows with ';' and with ',' separators, then with width 10 equal to precision 10,
  // which pads both captions and numbers.
  ExpectGolden(ExportText({{"date", "value", "forecast"}, 0, 10, ";"}, rows, Date), "table_semicolon.csv");
  ExpectGolden(ExportText({{"date", "value", "forecast"}, 0, 10, ","}, rows, Date), "table_comma.csv");
  ExpectGolden(ExportText({{"date", "value", "forecast"}, 10, 10, "  "}, rows, Date), "table.txt");
}

TEST_F(SeriesExportTest, HistoryExportsItsFourColumns) {
  KHistoryTable history;
  history.Rebuild(input->series, output->series);
  const auto rows = HistoryExportRows(history);
  ExpectGolden(ExportText({{"date", "value", "forecast", "variance"}, 0, 10, ";"}, rows, Date), "history.csv");
  ExpectGolden(ExportText({{"date", "value", "forecast", "variance"}, 10, 10, "  "}, rows, Date), "history.txt");
}

TEST_F(SeriesExportTest, NumbersAreCLocaleWithTheirWidthAndPrecision) {
  // Ten significant digits; the width of 0 adds no padding.
  EXPECT_EQ(ExportNumber(1.0 / 3.0, 0, 10), "0.3333333333");
  EXPECT_EQ(ExportNumber(12.5, 10, 10), "      12.5");
  // 1e21 keeps exponent form, as %g would at ten digits.
  EXPECT_EQ(ExportNumber(1e21, 0, 10), "1e+21");
  EXPECT_EQ(ExportNumber(NoValue(), 10, 10), "          ");
  EXPECT_EQ(ExportNumber(NoValue(), 0, 10), "");
  // A decimal comma gets ';', so a number's comma cannot split a field.
  EXPECT_EQ(CsvSeparator(","), ";");
  EXPECT_EQ(CsvSeparator("."), ",");
}

TEST_F(SeriesExportTest, AFailedWriteLeavesNoPartialFileAndKeepsTheOldOne) {
  std::string error;
  // The parent folder does not exist, so the temporary cannot be created and error must carry a
  // system message.
  const auto missingFolder = folder_ / "no such folder" / "out.csv";
  EXPECT_FALSE(WriteExportFile(missingFolder.string(), "x", error));
  EXPECT_FALSE(error.empty());

  const auto readOnly = folder_ / "locked";
  std::filesystem::create_directory(readOnly);
  std::ofstream(readOnly / "out.csv") << "old";
  ::chmod(readOnly.c_str(), 0555);
  const bool written = WriteExportFile((readOnly / "out.csv").string(), "new", error);
  ::chmod(readOnly.c_str(), 0755);
  if (::geteuid() != 0) {  // root writes anywhere
    EXPECT_FALSE(written);
    EXPECT_EQ(ReadFile(readOnly / "out.csv"), "old");
    // Exactly one entry, out.csv, so no .part file was left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(readOnly), {}), 1);
  }

  // A write that succeeds still goes through the temporary; the count below proves it was renamed
  // away.
  ASSERT_TRUE(WriteExportFile((folder_ / "out.csv").string(), "date;value\n", error));
  EXPECT_EQ(ReadFile(folder_ / "out.csv"), "date;value\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 2);  // locked, out.csv
}

}  // namespace
