/*
 * Checks that the constant forecast fits the mean and writes forecasts and fitted values without
 * limits. It also checks that an empty series leaves the model unfitted, and that the mean
 * survives a save and reload both from the exact file and from the truncated file alone.
 */
#include "engine/models/KMConstForecast.h"

#include <gtest/gtest.h>

#include "engine/core/KChannel.h"
#include "engine/store/KFolder.h"
#include "engine/test/ModelTestSeries.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// The model reads a mirror of the test series at input 0, and Calculate runs fit and forecast.
void Fit(KMConstForecast& model, KChannel* series) {
  model.InsertInput(NewMirror(series), 0);
  model.Calculate();
}
}  // namespace

TEST(KMConstForecast, ForecastsAndFitsTheMean) {
  TestSeries data(MonthlyDates(2024, 1, 4), "Flat", {1, 2, 4, 4}, kUnitMonth, 1);
  KMConstForecast model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  // (1 + 2 + 4 + 4) / 4 = 2.75.
  EXPECT_EQ(model.GetMeanValue(), 2.75);
  KChannel* output = model.GetOutput(0);
  // Three forecasts continue month by month after the April observation, from May to July.
  ASSERT_EQ(output->NumForecasts(), 3);
  EXPECT_EQ(output->GetForecastDate(0), TestDay(2024, 5, 1));
  EXPECT_EQ(output->GetForecastDate(2), TestDay(2024, 7, 1));
  EXPECT_EQ(output->GetForecastValue(1), 2.75);
  EXPECT_EQ(output->GetForecastLowerLimit(1), NoValue());
  ASSERT_EQ(output->NumObservations(), 3);  // fitted values for the last three observations
  // The first fitted value carries the date of the second observation, February.
  EXPECT_EQ(output->GetDate(0), TestDay(2024, 2, 1));
  EXPECT_EQ(output->GetValue(2), 2.75);
}

TEST(KMConstForecast, SingleObservationGetsForecastsButNoFittedValues) {
  TestSeries data({TestDay(2024, 1, 1)}, "Single", {8}, kUnitDay, 1);
  KMConstForecast model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  EXPECT_EQ(model.GetOutput(0)->NumForecasts(), 3);
  // One observation leaves count - 1 = 0 fitted values, while the forecasts are still written.
  EXPECT_EQ(model.GetOutput(0)->NumObservations(), 0);
}

// MinObservations is 1, so a series with no observations leaves the model unfitted.
TEST(KMConstForecast, NeedsAnObservation) {
  TestSeries data({}, "Empty");
  KMConstForecast model;
  Fit(model, data.series);
  EXPECT_FALSE(model.IsFitted());
}

TEST_F(ModelFileTest, ConstantForecastKeepsItsExactMeanAfterReload) {
  // Each mean is the average of mean - 1 and mean + 1; the negative one checks that the int file
  // truncates toward zero, to -2 rather than -3.
  for (double mean : {2.75, -2.75}) {
    TestSeries data(DailyDates(2), "Mean", {mean - 1, mean + 1}, kUnitDay, 1);
    auto model = std::make_unique<KMConstForecast>();
    Fit(*model, data.series);
    ASSERT_EQ(model->GetMeanValue(), mean);
    uint64_t id = model->GetId();
    ASSERT_TRUE(model->SaveAll());
    model.reset();

    KFolder record;
    ASSERT_TRUE(Store()->Load(id, &record));
    EXPECT_EQ(record.GetFile("MeanForecast")->ReadInt(), static_cast<int>(mean));  // for older readers
    auto* loaded = dynamic_cast<KMConstForecast*>(FindModel(id));
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->GetMeanValue(), mean);
    // The loaded value serves an update without a new fit.
    ASSERT_TRUE(loaded->Update());
    EXPECT_EQ(loaded->GetOutput(0)->GetForecastValue(0), mean);
    delete loaded;
  }
}

// Removing MeanValue and writing -2 into MeanForecast leaves only the int a reader of that file
// knows; Load must fall back to it.
TEST_F(ModelFileTest, ConstantForecastFromAnOlderFileReadsTheTruncatedMean) {
  uint64_t id;
  {
    KMConstForecast model;
    id = model.GetId();
    ASSERT_TRUE(model.SaveAll());
  }
  KFolder record;
  ASSERT_TRUE(Store()->Load(id, &record));
  ASSERT_TRUE(record.Remove("MeanValue"));
  // Seek(0) makes the write overwrite the stored int instead of following it.
  record.GetFile("MeanForecast")->Seek(0);
  record.GetFile("MeanForecast")->WriteInt(-2);
  KFolder old;
  ASSERT_TRUE(StoreAndReload(id, record, old));
  KMConstForecast loaded;
  ASSERT_TRUE(loaded.Load(&old));
  EXPECT_EQ(loaded.GetMeanValue(), -2.0);
}
