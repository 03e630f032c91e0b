// The facade against the real engine: series, points, fitting, forecasts and model files.
#include "engine/kengine/KEngine.h"

#include "tests/support/NvTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

// MissingValue and MissingDate both equal this, so every lookup of an absent point, date or
// forecast below is compared against it directly.
constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kFirstDay = 45292;  // 2024-01-01

// Daily points of a trend with some noise.
void FillIbm(KCEngine& engine, int count, double level = 100) {
  // An ASSERT in a void helper only returns from the helper, so a failed add stops the filling
  // while the calling test goes on. Day i gets level + 0.3 i + sin(1.7 i); for example, day 10
  // gives 100 + 3 + sin(17) ≈ 102.04.
  ASSERT_TRUE(engine.AddSeries("IBM"));
  for (int i = 0; i < count; ++i)
    ASSERT_TRUE(engine.AddPoint("IBM", kFirstDay + i, level + 0.3 * i + std::sin(i * 1.7)));
}

// Arrays handed out stay valid only until the next call on the same engine, so they are copied at
// once; a null pointer becomes an empty vector so that comparisons still work.
std::vector<double> Column(const double* values, unsigned count) {
  return values ? std::vector<double>(values, values + count) : std::vector<double>{};
}

std::string FilePath(const char* name) { return (nvtest::TestFolder() / name).string(); }

TEST(KCEngine, MissingMarksAreInfinity) {
  EXPECT_EQ(MissingValue(), kInf);
  EXPECT_EQ(MissingDate(), kInf);
}

TEST(KCEngine, SeriesByName) {
  KCEngine engine;
  EXPECT_EQ(engine.SeriesCount(), 0u);
  EXPECT_FALSE(engine.HasChanges());
  EXPECT_FALSE(engine.ModelNeedToFit());
  // Empty and null names are refused, and so is a second series of a taken name; only the accepted
  // adds mark the model as changed and needing a fit.
  EXPECT_FALSE(engine.AddSeries(""));
  EXPECT_FALSE(engine.AddSeries(nullptr));
  ASSERT_TRUE(engine.AddSeries("IBM"));
  ASSERT_TRUE(engine.AddSeries("Société"));
  EXPECT_FALSE(engine.AddSeries("IBM"));
  EXPECT_TRUE(engine.HasChanges());
  EXPECT_TRUE(engine.ModelNeedToFit());
  ASSERT_EQ(engine.SeriesCount(), 2u);
  EXPECT_STREQ(engine.SeriesName(0), "IBM");
  EXPECT_STREQ(engine.SeriesName(1), "Société");
  EXPECT_EQ(engine.SeriesName(2), nullptr);
  // ~0u is the largest unsigned index: an index out of range gives a null name, as index 2 does
  // one past the end.
  EXPECT_EQ(engine.SeriesName(~0u), nullptr);

  // In order, these are refused for an empty new name, a new name taken by the other series and an
  // unknown old name.
  EXPECT_FALSE(engine.SetSeriesName("IBM", ""));
  EXPECT_FALSE(engine.SetSeriesName("IBM", "Société"));
  EXPECT_FALSE(engine.SetSeriesName("MSFT", "ORCL"));
  // The point added under the old name travels with the rename: afterwards the old name finds no
  // points, and the value reads under the new one.
  ASSERT_TRUE(engine.AddPoint("IBM", kFirstDay, 1.5));
  ASSERT_TRUE(engine.SetSeriesName("IBM", "MSFT"));
  EXPECT_STREQ(engine.SeriesName(0), "MSFT");
  EXPECT_EQ(engine.PointsCount("IBM"), 0u);
  EXPECT_EQ(engine.Value("MSFT", kFirstDay), 1.5);

  // After the rename the old name no longer exists, so deleting it fails.
  EXPECT_FALSE(engine.DeleteSeries("IBM"));
  EXPECT_TRUE(engine.DeleteSeries("MSFT"));
  EXPECT_EQ(engine.SeriesCount(), 1u);
  EXPECT_STREQ(engine.SeriesName(0), "Société");
  // A deleted series' name can be used again by a new series.
  EXPECT_TRUE(engine.AddSeries("MSFT"));

  EXPECT_FALSE(engine.SetModelName(""));
  EXPECT_FALSE(engine.SetModelName(nullptr));
  // A new engine's model is named "Model" until a non-empty name is set.
  EXPECT_STREQ(engine.ModelName(), "Model");
  EXPECT_TRUE(engine.SetModelName("Portfolio"));
  EXPECT_STREQ(engine.ModelName(), "Portfolio");
}

TEST(KCEngine, Points) {
  KCEngine engine;
  ASSERT_TRUE(engine.AddSeries("IBM"));
  EXPECT_EQ(engine.Dates("IBM"), nullptr);
  // Points are added out of date order; Date below shows that they are kept sorted.
  EXPECT_TRUE(engine.AddPoint("IBM", kFirstDay + 2, 12));
  EXPECT_TRUE(engine.AddPoint("IBM", kFirstDay, 10));
  EXPECT_FALSE(engine.AddPoint("IBM", kFirstDay, 99));  // taken: the old value stays
  // Each is refused: infinity, NaN, the exclusive bounds ±365000 themselves, and dates far beyond
  // them.
  for (double outside : {kInf, std::nan(""), 365000.0, -365000.0, 1e9, -1e7})
    EXPECT_FALSE(engine.AddPoint("IBM", outside, 1));
  // A fractional date just inside either bound still counts as a calendar date.
  EXPECT_TRUE(IsCalendarDate(364999.5));
  EXPECT_TRUE(IsCalendarDate(-364999.5));
  EXPECT_FALSE(engine.AddPoint("MSFT", kFirstDay, 1));
  ASSERT_EQ(engine.PointsCount("IBM"), 2u);
  EXPECT_EQ(engine.Date("IBM", 0), kFirstDay);
  EXPECT_EQ(engine.Date("IBM", 1), kFirstDay + 2);
  // A past-the-end index, the largest index and an unknown series all give the missing date.
  EXPECT_EQ(engine.Date("IBM", 2), kInf);
  EXPECT_EQ(engine.Date("IBM", ~0u), kInf);
  EXPECT_EQ(engine.Date("MSFT", 0), kInf);
  EXPECT_TRUE(engine.IsPointAt("IBM", kFirstDay));
  EXPECT_FALSE(engine.IsPointAt("IBM", kFirstDay + 1));
  EXPECT_EQ(engine.Value("IBM", kFirstDay), 10);
  EXPECT_EQ(engine.Value("IBM", kFirstDay + 1), kInf);
  EXPECT_TRUE(engine.SetValue("IBM", kFirstDay, 11));
  // SetValue only changes an existing point; it never adds one at a free date.
  EXPECT_FALSE(engine.SetValue("IBM", kFirstDay + 1, 11));
  // Values follow the dates' order: 11 at the first date after SetValue, then 12 two days later.
  EXPECT_EQ(Column(engine.Values("IBM"), 2), (std::vector<double>{11, 12}));
  EXPECT_TRUE(engine.DeletePoint("IBM", kFirstDay));
  EXPECT_FALSE(engine.DeletePoint("IBM", kFirstDay));
  EXPECT_EQ(Column(engine.Dates("IBM"), 1), (std::vector<double>{kFirstDay + 2}));
}

TEST(KCEngine, FillSortsAndRefusesRepeatedOrOutOfCalendarDates) {
  KCEngine engine;
  ASSERT_TRUE(engine.AddSeries("IBM"));
  // This point is dropped by the Fill below, since Fill replaces all points and afterwards only
  // the three filled dates remain.
  ASSERT_TRUE(engine.AddPoint("IBM", 1, 1));
  const double unsorted[] = {30, 10, 20}, values[] = {3, 1, 2};
  // The dates are sorted together with their values, giving the pairs (10, 1), (20, 2) and (30,
  // 3).
  ASSERT_TRUE(engine.Fill("IBM", unsorted, values, 3));
  EXPECT_EQ(Column(engine.Dates("IBM"), 3), (std::vector<double>{10, 20, 30}));
  EXPECT_EQ(Column(engine.Values("IBM"), 3), (std::vector<double>{1, 2, 3}));

  // Each refused set contains a repeated date, an infinite or NaN date, a date at or past a bound,
  // or a huge date.
  struct Case {
    std::vector<double> dates;
  } refused[] = {{{5, 6, 5}}, {{5, kInf}}, {{std::nan(""), 5}}, {{-kInf}}, {{5, 365000}}, {{-365000, 5}}, {{1e300}}};
  for (const Case& c : refused) {
    EXPECT_FALSE(engine.Fill("IBM", c.dates.data(), nullptr, static_cast<unsigned>(c.dates.size())));
    // After every refusal the dates are still 10, 20, 30, so a refused Fill leaves the series
    // untouched.
    EXPECT_EQ(Column(engine.Dates("IBM"), 3), (std::vector<double>{10, 20, 30}));
  }
  // Without values the dates come with zero values; no dates empty the series.
  const double two[] = {7, 8};
  ASSERT_TRUE(engine.Fill("IBM", two, nullptr, 2));
  EXPECT_EQ(Column(engine.Values("IBM"), 2), (std::vector<double>{0, 0}));
  ASSERT_TRUE(engine.Fill("IBM", nullptr, nullptr, 0));
  EXPECT_EQ(engine.PointsCount("IBM"), 0u);
  // Filling an unknown series is refused.
  EXPECT_FALSE(engine.Fill("MSFT", two, nullptr, 2));
}

TEST(KCEngine, FitGivesForecastsWithinTheirLimits) {
  KCEngine engine;
  // With no series at all, fitting gives no top model.
  EXPECT_EQ(engine.FitModel(), nullptr);  // nothing to forecast
  FillIbm(engine, 60);
  EXPECT_TRUE(engine.ModelNeedToFit());
  EXPECT_FALSE(engine.UpdateForecast("MSFT"));
  // The forecast length must lie in 1 .. 10000, and the confidence level in 0.5 .. 0.99.
  EXPECT_FALSE(engine.SetForecastLength("IBM", 0));
  EXPECT_FALSE(engine.SetForecastLength("IBM", 10001));
  ASSERT_TRUE(engine.SetForecastLength("IBM", 5));
  EXPECT_FALSE(engine.SetConfidenceLevel("IBM", 1.5));
  ASSERT_TRUE(engine.SetConfidenceLevel("IBM", 0.9));
  EXPECT_EQ(engine.ConfidenceLevel("IBM"), 0.9);

  ASSERT_NE(engine.FitModel(), nullptr);
  EXPECT_FALSE(engine.ModelNeedToFit());
  ASSERT_EQ(engine.ForecastLength("IBM"), 5u);
  for (unsigned i = 0; i < 5; ++i) {
    const double date = engine.ForecastDate("IBM", i);
    // Sixty points end at kFirstDay + 59, and every forecast date must come after that.
    ASSERT_GT(date, kFirstDay + 59) << i;
    EXPECT_TRUE(engine.IsForecastAt("IBM", date));
    // Lower ≤ value ≤ upper, with lower strictly below upper, so each interval at level 0.9 has a
    // width.
    EXPECT_LE(engine.ForecastLo("IBM", date), engine.ForecastValue("IBM", date));
    EXPECT_LE(engine.ForecastValue("IBM", date), engine.ForecastHi("IBM", date));
    EXPECT_LT(engine.ForecastLo("IBM", date), engine.ForecastHi("IBM", date));
  }
  // Index 5 is one past the forecast length of 5.
  EXPECT_EQ(engine.ForecastDate("IBM", 5), kInf);
  EXPECT_FALSE(engine.IsForecastAt("IBM", kFirstDay));
  EXPECT_EQ(engine.ForecastValue("IBM", kFirstDay), kInf);
  EXPECT_EQ(engine.ForecastHi("MSFT", kFirstDay), kInf);

  // A null series asks for the matrix page, which names every series that got forecasts.
  const char* matrix = engine.ModelInfo(nullptr);
  ASSERT_NE(matrix, nullptr);
  EXPECT_NE(std::string(matrix).find("IBM"), std::string::npos);
  EXPECT_NE(engine.ModelInfo("IBM"), nullptr);
  EXPECT_EQ(engine.ModelInfo("MSFT"), nullptr);

  // A point added after the fit makes the model need fitting again; UpdateForecast refits it,
  // moving the first forecast date past the new last day, 60.
  ASSERT_TRUE(engine.AddPoint("IBM", kFirstDay + 60, 120));
  EXPECT_TRUE(engine.ModelNeedToFit());
  EXPECT_TRUE(engine.UpdateForecast("IBM"));
  EXPECT_FALSE(engine.ModelNeedToFit());
  EXPECT_GT(engine.ForecastDate("IBM", 0), kFirstDay + 60);

  ASSERT_TRUE(engine.AddSeries("Empty"));
  // A series without observations gets no forecast.
  EXPECT_FALSE(engine.UpdateForecast("Empty"));
}

// A series whose values are all missing gets no forecast; the others still get theirs.
TEST(KCEngine, FitSucceedsWhenSomeSeriesGetForecasts) {
  KCEngine engine;
  FillIbm(engine, 60);
  ASSERT_TRUE(engine.AddSeries("Gaps"));
  for (int i = 0; i < 60; ++i) ASSERT_TRUE(engine.AddPoint("Gaps", kFirstDay + i, MissingValue()));
  EXPECT_NE(engine.FitModel(), nullptr);
  EXPECT_TRUE(engine.IsForecastAt("IBM", engine.ForecastDate("IBM", 0)));
  // Whatever date ForecastDate gives for the series with only missing values, it holds no
  // forecast.
  EXPECT_FALSE(engine.IsForecastAt("Gaps", engine.ForecastDate("Gaps", 0)));
  EXPECT_TRUE(engine.ModelNeedToFit());  // "Gaps" still lacks its forecast

  KCEngine nothing;
  ASSERT_TRUE(nothing.AddSeries("Gaps"));
  ASSERT_TRUE(nothing.AddPoint("Gaps", kFirstDay, MissingValue()));
  // When the only series has no usable value, no series gets a forecast and the fit gives null.
  EXPECT_EQ(nothing.FitModel(), nullptr);
}

// A series' page describes the model that forecasts it, as the calculation chose it, also in a
// model reloaded from its file; before any calculation, the series' input model.
TEST(KCEngine, ModelInfoOfASeriesDescribesTheModelThatForecastsIt) {
  const std::string path = FilePath("described.kmf");
  KCEngine engine;
  FillIbm(engine, 60);
  ASSERT_TRUE(engine.AddSeries("Flat"));
  ASSERT_TRUE(engine.AddSeries("Short"));
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(engine.AddPoint("Flat", kFirstDay + i, 7));
    ASSERT_TRUE(engine.AddPoint("Short", kFirstDay + i, 5 + 0.5 * i + std::sin(i * 1.7)));
  }
  // Before any fit, a series' page describes its input model.
  const char* unfitted = engine.ModelInfo("IBM");
  ASSERT_NE(unfitted, nullptr);
  EXPECT_NE(std::string(unfitted).find("<title>Input data</title>"), std::string::npos) << unfitted;

  ASSERT_NE(engine.FitModel(), nullptr);
  ASSERT_TRUE(engine.Save(path.c_str()));
  KCEngine reloaded;
  ASSERT_TRUE(reloaded.Load(path.c_str()));
  // Each series is shaped so that the fit chooses a different model: sixty noisy trending points,
  // ten constant points and ten short rising points.
  const struct {
    const char* series;
    const char* title;
  } cases[] = {
      {"IBM", "ARIMA"}, {"Flat", "Forecast with the average value"}, {"Short", "Univariate linear regression"}};
  // The same titles are expected from the reloaded model, so the chosen models are stored in the
  // file.
  for (KCEngine* model : {&engine, &reloaded})
    for (const auto& c : cases) {
      const char* page = model->ModelInfo(c.series);
      ASSERT_NE(page, nullptr) << c.series;
      EXPECT_NE(std::string(page).find(std::string("<title>") + c.title + "</title>"), std::string::npos) << page;
    }
  EXPECT_EQ(reloaded.ModelInfo("MSFT"), nullptr);
}

TEST(KCEngine, SaveAndLoadWholeFiles) {
  const std::string path = FilePath("ibm.kmf");
  KCEngine first;
  FillIbm(first, 40);
  ASSERT_TRUE(first.SetModelName("Saved"));
  ASSERT_TRUE(first.Save(path.c_str()));
  // A successful save clears the changed flag; an empty path is refused.
  EXPECT_FALSE(first.HasChanges());
  EXPECT_FALSE(first.Save(""));

  KCEngine second;
  ASSERT_TRUE(second.AddSeries("Kept"));
  // The load fails because the folder does not exist, and the series already present must survive.
  EXPECT_FALSE(second.Load(FilePath("missing/none.kmf").c_str()));
  EXPECT_STREQ(second.SeriesName(0), "Kept");  // a failed load loses nothing
  ASSERT_TRUE(second.Load(path.c_str()));
  EXPECT_FALSE(second.HasChanges());
  EXPECT_STREQ(second.ModelName(), "Saved");
  ASSERT_EQ(second.SeriesCount(), 1u);
  // Dates and values read back exactly as they were written.
  EXPECT_EQ(Column(second.Dates("IBM"), 40), Column(first.Dates("IBM"), 40));
  EXPECT_EQ(Column(second.Values("IBM"), 40), Column(first.Values("IBM"), 40));
}

// Whether a model needs fitting is kept in its file: a model changed after its fit, or never
// fitted, needs fitting after a reload too, and an update then fits it on the data as they stand.
TEST(KCEngine, NeedingAFitSurvivesSaveAndLoad) {
  const std::string edited = FilePath("edited.kmf"), unfitted = FilePath("unfitted.kmf");
  {
    KCEngine engine;
    FillIbm(engine, 60);
    ASSERT_NE(engine.FitModel(), nullptr);
    // Editing after the fit makes the saved file one that still needs fitting.
    ASSERT_TRUE(engine.SetValue("IBM", kFirstDay + 59, 1200));
    ASSERT_TRUE(engine.Save(edited.c_str()));
    KCEngine never;
    FillIbm(never, 60);
    // This model is saved without ever being fitted.
    ASSERT_TRUE(never.Save(unfitted.c_str()));
  }
  KCEngine fresh;  // the same data, fitted in memory: what the reloaded models must forecast
  FillIbm(fresh, 60);
  ASSERT_TRUE(fresh.SetValue("IBM", kFirstDay + 59, 1200));
  ASSERT_NE(fresh.FitModel(), nullptr);
  const double expected = fresh.ForecastValue("IBM", fresh.ForecastDate("IBM", 0));

  KCEngine reloaded;
  ASSERT_TRUE(reloaded.Load(edited.c_str()));
  EXPECT_TRUE(reloaded.ModelNeedToFit());
  ASSERT_TRUE(reloaded.UpdateForecast("IBM"));
  EXPECT_FALSE(reloaded.ModelNeedToFit());
  // The refit after the reload must use the edited data: its first forecast matches the one fitted
  // in memory up to a few units in the last place.
  EXPECT_DOUBLE_EQ(reloaded.ForecastValue("IBM", reloaded.ForecastDate("IBM", 0)), expected);

  KCEngine never;
  ASSERT_TRUE(never.Load(unfitted.c_str()));
  EXPECT_TRUE(never.ModelNeedToFit());
  EXPECT_TRUE(never.UpdateForecast("IBM"));
  // A never-fitted file also fits on its first update and then has forecasts.
  EXPECT_GT(never.ForecastLength("IBM"), 0u);
}

TEST(KCEngine, TwoModelsWithTheSameSeriesNameStayIndependent) {
  const std::string a = FilePath("a.kmf"), b = FilePath("b.kmf");
  {
    KCEngine one, two;
    FillIbm(one, 10, 100);
    FillIbm(two, 20, 500);
    ASSERT_TRUE(one.Save(a.c_str()));
    ASSERT_TRUE(two.Save(b.c_str()));
    ASSERT_TRUE(one.DeleteSeries("IBM"));
    // Deleting a series in one engine leaves the same-named series of the other engine whole.
    EXPECT_EQ(two.PointsCount("IBM"), 20u);
  }
  KCEngine one, two;
  ASSERT_TRUE(one.Load(a.c_str()));
  ASSERT_TRUE(two.Load(b.c_str()));
  EXPECT_EQ(one.PointsCount("IBM"), 10u);
  EXPECT_EQ(two.PointsCount("IBM"), 20u);
  // On day 0, 0.3 × 0 + sin(0) is exactly 0, so the first values equal the levels, 100 and 500,
  // without rounding.
  EXPECT_EQ(one.Value("IBM", kFirstDay), 100);
  EXPECT_EQ(two.Value("IBM", kFirstDay), 500);
}

TEST(KCEngine, ASavedFileOutlivesTheProcessThatWroteIt) {
  const std::string path = FilePath("exit.kmf");
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child saves and leaves through _exit, which skips destructors and exit handlers, so the
    // file must be complete when Save returns.
    auto* engine = new KCEngine();  // never deleted: the process ends without closing anything
    engine->AddSeries("IBM");
    engine->AddPoint("IBM", kFirstDay, 42);
    _exit(engine->Save(path.c_str()) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // Exit status 0 means the child's Save returned true.
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  KCEngine engine;
  ASSERT_TRUE(engine.Load(path.c_str()));
  EXPECT_EQ(engine.Value("IBM", kFirstDay), 42);
}

}  // namespace
