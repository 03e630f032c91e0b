#pragma once
// Test helpers: user series as the pipeline holds them (a series with points, forecast by a
// statistical model that owns it) and mirrors of them.

#include <memory>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "engine/util/EngineValues.h"
#include "platform/oledate/OleDate.h"

inline double TestDay(int year, int month, int day) { return *ole::FromDateTime({year, month, day}); }

inline std::vector<double> DailyDates(int count, double first = TestDay(2024, 1, 1)) {
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) dates.push_back(first + i);
  return dates;
}

inline std::vector<double> MonthlyDates(int year, int month, int count) {
  std::vector<double> dates;
  for (int i = 0; i < count; ++i) {
    int m = month - 1 + i;
    dates.push_back(TestDay(year + m / 12, 1 + m % 12, 1));
  }
  return dates;
}

// A named series with the given points (values 1, 2, 3 ... when none are given), owned as
// output 0 by a statistical model with the given calendar grid, as an input model owns a
// user's series. (Setting the grid later would drop the points.)
struct TestSeries {
  std::unique_ptr<KStatModel> inputModel = std::make_unique<KStatModel>();
  KChannel* series = nullptr;

  TestSeries(const std::vector<double>& dates, const char* name, std::vector<double> values = {}, int unit = 0,
             int step = 0) {
    inputModel->SetTimeUnit(unit);
    inputModel->SetTimeStep(step);
    series = new KChannel();
    series->SetName(name);
    for (size_t i = 0; i < dates.size(); ++i)
      series->InsertPoint(dates[i], i < values.size() ? values[i] : double(i + 1), NoValue(), NoValue());
    inputModel->InsertOutput(series, 0);
  }
};

// A new series that mirrors the given one.
inline KChannel* NewMirror(KChannel* source) {
  auto* mirror = new KChannel();
  mirror->SetReference(source);
  return mirror;
}
