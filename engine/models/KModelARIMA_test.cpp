/*
 * Tests of the ARIMA model on synthetic series. Each series is mirrored into input 0 and
 * calculated. The fit tests check orders, noise variance, forecast limits, the dates of the
 * rolling fitted values, that only the last 100 values matter, a twelve-month season and the
 * refusal of a short series. The record tests go through ModelFileTest's store: they save a
 * default or fitted model, overwrite single fields at byte offsets, and check what loads, what
 * fails with a named error and what saves back. A final test checks that the description page
 * names each coefficient.
 */
#include "engine/models/KModelARIMA.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/store/KFile.h"
#include "engine/store/KFolder.h"
#include "engine/test/ModelTestLog.h"
#include "engine/test/ModelTestSeries.h"
#include "engine/util/ObjectIdText.h"
#include "libs/kutil/KUtil.h"
#include "tests/support/ModelFileTest.h"

namespace {
// x_t = 10 + 0.7 (x_{t-1} - 10) + a_t with unit Gaussian innovations, from a fixed seed.
std::vector<double> Ar1Series(int n, unsigned seed = 7) {
  // A fixed seed gives the same series on every run, so tests that compare orders and coefficients
  // exactly stay stable.
  std::mt19937 random(seed);
  std::normal_distribution<double> noise;
  std::vector<double> x;
  double level = 10;
  // The level starts at the process mean 10, so there is no start-up drift. For example, from 10 a
  // draw of 1 gives 11, and a next draw of 0 gives 10 + 0.7 * 1 = 10.7.
  for (int t = 0; t < n; ++t) x.push_back(level = 10 + 0.7 * (level - 10) + noise(random));
  return x;
}

// Results are read back afterwards through IsFitted and output 0.
void Fit(KStatModel& model, KChannel* series) {
  model.InsertInput(NewMirror(series), 0);
  model.Calculate();
}
}  // namespace

TEST(KModelARIMA, FitsAnAutoregressionAndForecastsWithLimits) {
  std::vector<double> x = Ar1Series(120);
  TestSeries data(DailyDates(120), "Ar1", x, kUnitDay, 1);
  KModelARIMA model;
  Fit(model, data.series);
  // ASSERT stops the test here, so the getters below are never read from a model that was not
  // fitted.
  ASSERT_TRUE(model.IsFitted());
  const int p = model.GetAROrder(), q = model.GetMAOrder(), d = model.GetDiffOrder();
  // The AR(1) source needs at least one AR or MA term, but the search may choose any mix.
  EXPECT_GT(p + q, 0);
  EXPECT_EQ(model.GetSeasonLength(), 0);
  // The innovations have unit variance, so the estimate must land between 0.5 and 2.
  EXPECT_GT(model.GetWhiteNoiseVariance(), 0.5);
  EXPECT_LT(model.GetWhiteNoiseVariance(), 2.0);
  // The combined AR polynomial holds the AR terms multiplied out with the d differences: p = 1 and
  // d = 1 give 2 terms.
  EXPECT_EQ(static_cast<int>(model.GetCombinedAR().size()), p + d);

  KChannel* output = model.GetOutput(0);
  // No SetForeLen call is made here, and three forecasts are expected.
  ASSERT_EQ(output->NumForecasts(), 3);
  double previousWidth = 0;
  for (int i = 0; i < 3; ++i) {
    // Each limit must lie the same distance from its forecast to within 1e-9, and the width must
    // not shrink as the horizon grows.
    double width = output->GetForecastUpperLimit(i) - output->GetForecastValue(i);
    EXPECT_NEAR(output->GetForecastValue(i) - output->GetForecastLowerLimit(i), width, 1e-9);
    EXPECT_GE(width, previousWidth);
    previousWidth = width;
  }
  // Rolling one-step fitted values start at observation p + q + 15.
  ASSERT_EQ(output->NumObservations(), 120 - (p + q + 15));
  EXPECT_EQ(output->GetDate(0), data.series->GetDate(p + q + 15));
}

TEST(KModelARIMA, OrderSearchSeesOnlyTheLast100Values) {
  // (No season in either series: the trend below is not periodic.)
  std::vector<double> x = Ar1Series(200);
  // The last 100 values stay untouched, and the recent series below holds exactly those values.
  // Equal results therefore show that the first 100 values played no part.
  for (int t = 0; t < 100; ++t) x[t] += 50 * t;  // a history the search must not see
  TestSeries longer(DailyDates(200), "Long", x, kUnitDay, 1);
  TestSeries recent(DailyDates(100), "Recent", std::vector<double>(x.begin() + 100, x.end()), kUnitDay, 1);
  KModelARIMA onLonger, onRecent;
  Fit(onLonger, longer.series);
  Fit(onRecent, recent.series);
  ASSERT_TRUE(onLonger.IsFitted());
  ASSERT_TRUE(onRecent.IsFitted());
  // Coefficient vectors are compared exactly, so the two estimates must agree bit for bit.
  EXPECT_EQ(onLonger.GetDiffOrder(), onRecent.GetDiffOrder());
  EXPECT_EQ(onLonger.GetARCoefficients(), onRecent.GetARCoefficients());
  EXPECT_EQ(onLonger.GetMACoefficients(), onRecent.GetMACoefficients());
}

TEST(KModelARIMA, FindsATwelvePeriodCycle) {
  // A yearly peak in the first month over a slowly wandering level far from 0.
  std::vector<double> x = Ar1Series(96, 3);
  // The level is about 105, with +12 at t % 12 == 0 and +6 at t % 12 == 1. Since the dates start
  // in January, these are January and February.
  for (int t = 0; t < 96; ++t) x[t] = 100 + 0.5 * x[t] + (t % 12 == 0 ? 12 : 0) + (t % 12 == 1 ? 6 : 0);
  TestSeries data(MonthlyDates(2016, 1, 96), "Cycle", x, kUnitMonth, 1);
  KModelARIMA model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  EXPECT_EQ(model.GetSeasonLength(), 12);
  // Seasonal differencing removes a further 12 values. For example, p = 1 and q = 0 put the first
  // fitted value at 28, which leaves 68 fitted values.
  const int first = model.GetAROrder() + model.GetMAOrder() + 15 + 12;
  EXPECT_EQ(model.GetOutput(0)->NumObservations(), 96 - first);
  // The forecasts repeat last year's months, the peak included, with no drift from the level
  // (orders estimated on the levels would carry the level's constant into the differences).
  KChannel* output = model.GetOutput(0);
  // Forecasts 0..2 are January to March and are compared with x[84..86], the same months one year
  // earlier.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(output->GetForecastValue(i), x[96 - 12 + i], 3.0);
  // January carries +12 and March carries nothing, so a gap above 8 shows that the peak reached
  // the forecasts.
  EXPECT_GT(output->GetForecastValue(0) - output->GetForecastValue(2), 8.0);
}

TEST(KModelARIMA, SeriesTooShortForTheOrderSearchIsNotFitted) {
  // With the default limits (5, 5, 5) the search needs 36 values.
  TestSeries data(DailyDates(35), "Short", Ar1Series(35), kUnitDay, 1);
  KModelARIMA model;
  Fit(model, data.series);
  EXPECT_FALSE(model.IsFitted());
  EXPECT_EQ(model.GetOutput(0)->NumForecasts(), 0);  // no forecasts of 0 with zero-width limits
  // The expected line names the series, the model, the stage, the length and the count needed.
  EXPECT_TRUE(
      LogHasLine("Series: Short - Model: ARIMA - order search - ERROR: series of 35 values is too short "
                 "for the order search (needs 36)"));
}

TEST_F(ModelFileTest, ArimaReloadsAndForecastsTheSameWithoutANewFit) {
  TestSeries data(DailyDates(80), "Saved", Ar1Series(80, 11), kUnitDay, 1);
  auto model = std::make_unique<KModelARIMA>();
  // A forecast length of 5 differs from the three forecasts expected without a SetForeLen call, so
  // the reload must also keep this setting.
  model->SetForeLen(5);
  Fit(*model, data.series);
  ASSERT_TRUE(model->IsFitted());
  KChannel* output = model->GetOutput(0);
  std::vector<double> forecasts, fitted;
  // The upper forecast limits and the lower limits of the fitted values are kept, so the limits
  // are also checked after the reload, not only the values.
  for (int i = 0; i < output->NumForecasts(); ++i) forecasts.push_back(output->GetForecastUpperLimit(i));
  for (int i = 0; i < output->NumObservations(); ++i) fitted.push_back(output->GetLowerLimit(i));
  const uint64_t id = model->GetId();
  ASSERT_TRUE(data.inputModel->SaveAll());
  ASSERT_TRUE(model->SaveAll());
  // Destroying the model means the lookup below cannot return the live object.
  model.reset();

  std::unique_ptr<KBaseModel> loaded(FindModel(id));
  auto* arima = dynamic_cast<KModelARIMA*>(loaded.get());
  ASSERT_NE(arima, nullptr);
  EXPECT_TRUE(arima->IsFitted());
  // Update forecasts from the loaded orders and coefficients without a new fit, and the results
  // must match exactly.
  ASSERT_TRUE(arima->Update());
  output = arima->GetOutput(0);
  ASSERT_EQ(output->NumForecasts(), static_cast<int>(forecasts.size()));
  for (int i = 0; i < output->NumForecasts(); ++i) EXPECT_EQ(output->GetForecastUpperLimit(i), forecasts[i]);
  ASSERT_EQ(output->NumObservations(), static_cast<int>(fitted.size()));
  for (int i = 0; i < output->NumObservations(); ++i) EXPECT_EQ(output->GetLowerLimit(i), fitted[i]);
}

// A damaged order or season is refused; any season the detection can give loads, however long.
TEST_F(ModelFileTest, ArimaRecordWithDamagedOrdersDoesNotLoad) {
  // Each case writes a 32-bit integer at a byte offset of one field file of a default record, and
  // says whether the load should succeed.
  struct Case {
    const char* file;
    int offset;
    int32_t value;
    bool loads;
  };
  // Offset 0 of Autoregression holds p. Offset 16 of GeneralSettings holds the season, which loads
  // exactly as written when it is accepted.
  const Case cases[] = {{"Autoregression", 0, 1 << 30, false},  // p far beyond the doubles that follow
                        {"GeneralSettings", 16, -1, false},
                        {"GeneralSettings", 16, 1834, true},
                        {"GeneralSettings", 16, INT32_MAX, true}};
  for (const Case& c : cases) {
    uint64_t id;
    {
      // A fresh, unfitted model is saved, so the record holds only default settings.
      KModelARIMA model;
      id = model.GetId();
      ASSERT_TRUE(model.SaveAll());
    }
    KFolder record;
    ASSERT_TRUE(Store()->Load(id, &record));
    KFile* file = record.GetFile(c.file);
    file->Seek(c.offset);
    file->WriteInt(c.value);
    KFolder changed;
    ASSERT_TRUE(StoreAndReload(id, record, changed));
    KModelARIMA loaded;
    EXPECT_EQ(loaded.Load(&changed), c.loads) << c.file << " " << c.value;
    // A failed load leaves the season at 0. Any accepted load has no AR terms because the saved
    // model had none.
    EXPECT_EQ(loaded.GetSeasonLength(), c.loads ? c.value : 0);
    EXPECT_EQ(loaded.GetAROrder(), 0);
  }
}

// Only a model fitted without white residuals carries the mark, so other records stay as they were.
TEST_F(ModelFileTest, ArimaRecordMarksResidualsThatAreNotWhite) {
  uint64_t id;
  {
    KModelARIMA model;
    id = model.GetId();
    ASSERT_TRUE(model.SaveAll());
  }
  KFolder record;
  ASSERT_TRUE(Store()->Load(id, &record));
  EXPECT_EQ(record.Find("ResidualsNotWhite"), nullptr);
  // Find found no such file, and GetFile supplies one to write the mark into.
  record.GetFile("ResidualsNotWhite")->WriteBool(true);
  KFolder marked;
  ASSERT_TRUE(StoreAndReload(id, record, marked));
  KModelARIMA loaded;
  ASSERT_TRUE(loaded.Load(&marked));
  EXPECT_FALSE(loaded.ResidualsWhite());
  char text[kIdTextSize];
  KFolder saved(IdToText(id, text));
  ASSERT_TRUE(loaded.Save(&saved));
  KFolderSlot* mark = saved.Find("ResidualsNotWhite");
  ASSERT_TRUE(mark && mark->file);
  // The file is rewound so the mark Save wrote can be read from its start.
  mark->file->Seek(0);
  EXPECT_TRUE(mark->file->ReadBool());
}

TEST_F(ModelFileTest, ArimaSearchLevelIsKeptWithinItsRange) {
  for (auto [stored, used] : {std::pair{0.5, 0.1}, {0.001, 0.01}, {0.05, 0.05}}) {
    uint64_t id;
    {
      KModelARIMA model;
      id = model.GetId();
      ASSERT_TRUE(model.SaveAll());
    }
    KFolder record;
    ASSERT_TRUE(Store()->Load(id, &record));
    KFile* general = record.GetFile("GeneralSettings");
    general->Seek(0);
    // Offset 0 of GeneralSettings holds Alpha as a double.
    general->WriteDouble(stored);
    KFolder changed;
    ASSERT_TRUE(StoreAndReload(id, record, changed));
    KModelARIMA loaded;
    ASSERT_TRUE(loaded.Load(&changed));
    EXPECT_EQ(loaded.GetAlpha(), stored);
    EXPECT_EQ(loaded.SearchAlpha(), used);
  }
}

TEST_F(ModelFileTest, SettingsOutOfRangeFailTheLoadNamingTheRecord) {
  struct Case {
    const char* file;
    int offset;  // of the 4-byte integer or 8-byte double in the file
    double value;
    bool isDouble;
    const char* setting;
  };
  // The confidence is refused at 1, at 0 and as NaN. Each case damages one setting, and each must
  // name that setting in the error.
  const Case cases[] = {
      {"Confidence", 0, 1.0, true, "a confidence"},
      {"Confidence", 0, 0.0, true, "a confidence"},
      {"Confidence", 0, NAN, true, "a confidence"},
      {"TimeUnit", 0, 9, false, "a time unit"},
      {"TimeStep", 0, -1, false, "a time step"},
      {"Differences", 8, 400, false, "ARIMA order limits"},   // MaxDiffOrder
      {"Autoregression", 4, 6, false, "ARIMA order limits"},  // MinAROrder (what follows is cut off)
  };
  for (const Case& c : cases) {
    char name[kIdTextSize];
    KFolder record;
    {
      KModelARIMA model;
      // The record takes the model's id text as its name, so the expected error line can name it.
      record.SetName(IdToText(model.GetId(), name));
      ASSERT_TRUE(model.Save(&record));
    }
    KFile* file = record.GetFile(c.file);
    file->Seek(c.offset);
    // Integer settings are cast to 32 bits: for example, 400 is written as the int 400.
    c.isDouble ? file->WriteDouble(c.value) : file->WriteInt(static_cast<int32_t>(c.value));
    // Every file is rewound so Load reads each field from its start.
    for (const auto& slot : record.Children())
      if (slot.file) slot.file->Seek(0);
    KModelARIMA loaded;
    EXPECT_FALSE(loaded.Load(&record)) << c.file << " " << c.value;
    // The log line adds the model prefix; the last error text is the same line without that
    // prefix.
    const std::string line = std::string("load - ERROR: record ") + name + " holds " + c.setting + " out of range";
    EXPECT_TRUE(LogHasLine("Model: ARIMA - " + line)) << line;
    EXPECT_STREQ(GetLastErrorText(), line.c_str());
  }
}

TEST(KModelARIMA, DescriptionListsEveryCoefficient) {
  TestSeries data(DailyDates(120), "Ar1", Ar1Series(120), kUnitDay, 1);
  KModelARIMA model;
  Fit(model, data.series);
  ASSERT_TRUE(model.IsFitted());
  std::string page;
  // Page view 3 is the description page. A '%' left in it would mean a format directive was not
  // filled.
  ASSERT_TRUE(model.PageText(page, 3));
  EXPECT_EQ(page.find('%'), std::string::npos) << page;
  auto count = [&page](const std::string& text) {
    int n = 0;
    // Searching again from at + 1 counts every occurrence of the text.
    for (auto at = page.find(text); at != std::string::npos; at = page.find(text, at + 1)) ++n;
    return n;
  };
  // Autoregression coefficients are counted as d + p, the size of the combined polynomial, so the
  // page lists the multiplied-out terms.
  EXPECT_EQ(count("autoregression coefficient"), model.GetDiffOrder() + model.GetAROrder());
  EXPECT_EQ(count("moving average coefficient"), model.GetMAOrder());
  EXPECT_LE(static_cast<int>(page.size()), model.PageBufferSize(3));
}
