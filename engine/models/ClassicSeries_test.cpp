// Forecast quality on classic public series: each series but its held-out end goes through the
// trend models as the workbench calculates them, and the forecast error over the held-out end must
// stay within three times that of R's reference model (fixtures/make_classic_series.R). The yearly
// sunspot series and its square root leave no orders with white residuals: their model is chosen by
// likelihood, where a search that took the orders closest to white made the forecasts explode.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/models/KModelARIMA.h"
#include "engine/numeric/test/FixtureFile.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

namespace {

constexpr double kAllowedRatio = 3;

struct ClassicSeries {
  std::string name;
  int frequency = 1, firstYear = 0, firstPeriod = 1, heldOut = 0;
  double referenceError = 0;  // R's, percent
  std::vector<double> values;
};

// Names the case in gtest's messages instead of dumping its bytes.
void PrintTo(const ClassicSeries& s, std::ostream* out) { *out << s.name; }

std::vector<ClassicSeries> ReadClassicSeries() {
  const FixtureFile fixture("classic_series.txt");
  std::vector<ClassicSeries> all;
  const std::string meta = ".meta";
  for (const auto& [key, v] : fixture.Lines()) {
    if (key.size() <= meta.size() || key.compare(key.size() - meta.size(), meta.size(), meta) != 0) continue;
    ClassicSeries s;
    s.name = key.substr(0, key.size() - meta.size());
    s.frequency = int(v.at(0));
    s.firstYear = int(v.at(1));
    s.firstPeriod = int(v.at(2));
    s.heldOut = int(v.at(3));
    s.referenceError = v.at(4);
    s.values = fixture[s.name + ".values"];
    all.push_back(std::move(s));
  }
  return all;
}

// Dates of the first count observations: first days of years, quarters or months.
std::vector<double> Dates(const ClassicSeries& s, int count) {
  if (s.frequency == 1) {
    std::vector<double> years;
    for (int i = 0; i < count; ++i) years.push_back(TestDay(s.firstYear + i, 1, 1));
    return years;
  }
  const int monthsPerStep = 12 / s.frequency;
  const std::vector<double> months =
      MonthlyDates(s.firstYear, 1 + (s.firstPeriod - 1) * monthsPerStep, count * monthsPerStep);
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(months[i * monthsPerStep]);
  return dates;
}

// Mean absolute percentage error of the forecasts of the series but its held-out end.
double HeldOutError(const ClassicSeries& s, std::string& model) {
  const int fitted = int(s.values.size()) - s.heldOut;
  TestSeries data(Dates(s, fitted), s.name.c_str(), std::vector<double>(s.values.begin(), s.values.begin() + fitted),
                  s.frequency == 1 ? kUnitYear : kUnitMonth, s.frequency == 1 ? 1 : 12 / s.frequency);
  data.inputModel->SetForeLen(s.heldOut);  // models take the forecast length of their source
  KMRemoveTrends trends;
  trends.InsertInput(NewMirror(data.series), 0);
  trends.Calculate();
  const KChannel* output = trends.IsFitted() ? trends.GetOutput(0) : nullptr;
  if (!output || output->NumForecasts() != s.heldOut) return HUGE_VAL;
  if (auto* arima = dynamic_cast<KModelARIMA*>(trends.GetModel(0))) {
    std::ostringstream orders;
    orders << "ARIMA(" << arima->GetAROrder() << "," << arima->GetDiffOrder() << "," << arima->GetMAOrder()
           << ") season " << arima->GetSeasonLength() << (arima->ResidualsWhite() ? "" : ", not white");
    model = orders.str();
    // Orders chosen without white residuals are never more than twice differenced nor drifting
    // after two differences, and the log and the page say how they were chosen.
    if (!arima->ResidualsWhite()) {
      EXPECT_LE(arima->GetDiffOrder(), 2);
      if (arima->GetDiffOrder() == 2) {
        EXPECT_EQ(arima->GetConstant(), 0);
      }
      EXPECT_TRUE(LogHasLine("Series: " + s.name +
                             " - Model: ARIMA - order search - residuals not white: no model orders within the "
                             "limits leave white residuals, the best by their likelihood criterion (AICc) are kept"));
      std::string page;
      EXPECT_TRUE(arima->DescriptionPage(page));
      EXPECT_NE(page.find("<strong>Residuals not white</strong>"), std::string::npos) << page;
    }
  } else {
    model = trends.GetModel(0)->Title();
  }
  double sum = 0;
  for (int i = 0; i < s.heldOut; ++i) {
    const double actual = s.values[fitted + i];
    sum += std::fabs(output->GetForecastValue(i) - actual) / std::fabs(actual);
  }
  return 100 * sum / s.heldOut;
}

class ClassicSeriesForecast : public testing::TestWithParam<ClassicSeries> {};

TEST_P(ClassicSeriesForecast, ErrorStaysWithinThreeTimesTheReferenceModels) {
  const ClassicSeries& s = GetParam();
  std::string model;
  const double error = HeldOutError(s, model);
  EXPECT_LE(error / s.referenceError, kAllowedRatio)
      << s.name << ": " << model << ", MAPE " << error << "% against R's " << s.referenceError << "%";
}

INSTANTIATE_TEST_SUITE_P(RDatasets, ClassicSeriesForecast, testing::ValuesIn(ReadClassicSeries()),
                         [](const testing::TestParamInfo<ClassicSeries>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

}  // namespace
