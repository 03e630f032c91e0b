// A classic quarterly series on which no orders within the limits leave white residuals: the trend
// models still give it an ARIMA forecast, from the orders closest to white, and say so; over the
// held-out last two years it beats the straight line it used to fall back to.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/models/KMRemoveTrends.h"
#include "engine/models/KMSimpleLinearRegression.h"
#include "engine/models/KModelARIMA.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"

namespace {

// Quarterly UK gas consumption 1960-1986, million therms (R's datasets::UKgas): a trend with a
// seasonal swing that grows with it.
const std::vector<double> kUkGas = {
    160.1, 129.7, 84.8,  120.1, 160.1, 124.9, 84.8,  116.9, 169.7,  140.9, 89.7,  123.3, 187.3, 144.1, 92.9,  120.1,
    176.1, 147.3, 89.7,  123.3, 185.7, 155.3, 99.3,  131.3, 200.1,  161.7, 102.5, 136.1, 204.9, 176.1, 112.1, 140.9,
    227.3, 195.3, 115.3, 142.5, 244.9, 214.5, 118.5, 153.7, 244.9,  216.1, 188.9, 142.5, 301,   196.9, 136.1, 267.3,
    317,   230.5, 152.1, 336.2, 371.4, 240.1, 158.5, 355.4, 449.9,  286.6, 179.3, 403.4, 491.5, 321.8, 177.7, 409.8,
    593.9, 329.8, 176.1, 483.5, 584.3, 395.4, 187.3, 485.1, 669.2,  421,   216.1, 509.1, 827.7, 467.5, 209.7, 542.7,
    840.5, 414.6, 217.7, 670.8, 848.5, 437,   209.7, 701.2, 925.3,  443.4, 214.5, 683.6, 917.3, 515.5, 224.1, 694.8,
    989.4, 477.1, 233.7, 730,   1087,  534.7, 281.8, 787.6, 1163.9, 613.1, 347.4, 782.8};
constexpr int kHeldOut = 8;
constexpr int kFitted = 108 - kHeldOut;

std::vector<double> QuarterlyDates(int year, int count) {
  const std::vector<double> months = MonthlyDates(year, 1, 3 * count);
  std::vector<double> quarters;
  for (int i = 0; i < count; ++i) quarters.push_back(months[3 * i]);
  return quarters;
}

// The series but its last kHeldOut quarters, owned by an input model that asks for kHeldOut forecasts.
struct FittedPart : TestSeries {
  FittedPart()
      : TestSeries(QuarterlyDates(1960, kFitted), "UKgas",
                   std::vector<double>(kUkGas.begin(), kUkGas.begin() + kFitted), kUnitMonth, 3) {
    inputModel->SetForeLen(kHeldOut);  // models take the forecast length of their source
  }
};

// Mean absolute percentage error of the forecasts in output against the held-out quarters.
double HeldOutError(const KChannel* output) {
  if (!output || output->NumForecasts() != kHeldOut) return HUGE_VAL;
  double sum = 0;
  for (int i = 0; i < kHeldOut; ++i)
    sum += std::fabs(output->GetForecastValue(i) - kUkGas[kFitted + i]) / kUkGas[kFitted + i];
  return 100 * sum / kHeldOut;
}

TEST(ArimaWithoutWhiteResiduals, ForecastsFromTheClosestOrdersAndSaysSo) {
  FittedPart data;
  KMRemoveTrends trends;
  trends.InsertInput(NewMirror(data.series), 0);
  trends.Calculate();
  ASSERT_TRUE(trends.IsFitted());
  auto* arima = dynamic_cast<KModelARIMA*>(trends.GetModel(0));
  ASSERT_NE(arima, nullptr) << "the series fell back to " << trends.GetModel(0)->Title();
  EXPECT_FALSE(arima->ResidualsWhite());
  EXPECT_GT(arima->GetAROrder() + arima->GetMAOrder(), 0);
  EXPECT_TRUE(
      LogHasLine("Series: UKgas - Model: ARIMA - order search - residuals not white: no model orders within the "
                 "limits leave white residuals, the closest are kept"));
  EXPECT_FALSE(LogHasLine("Series: UKgas - Model: ARIMA - not fitted - Univariate linear regression used instead"));
  std::string page;
  ASSERT_TRUE(arima->DescriptionPage(page));
  EXPECT_NE(page.find("<strong>Residuals not white</strong>"), std::string::npos) << page;

  FittedPart lineData;
  KMSimpleLinearRegression line;
  line.InsertInput(NewMirror(lineData.series), 0);
  line.Calculate();
  ASSERT_TRUE(line.IsFitted());
  const double arimaError = HeldOutError(trends.GetOutput(0)), lineError = HeldOutError(line.GetOutput(0));
  EXPECT_LT(arimaError, lineError) << "ARIMA " << arimaError << "%, line " << lineError << "%";
}

}  // namespace
