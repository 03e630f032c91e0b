#pragma once
// Test data for shell models: daily series (weekends left out) of a seeded random walk with a
// weekly season, where each series after the first follows the one before it two days later.

#include <cmath>
#include <random>
#include <vector>

#include "engine/core/KChannel.h"
#include "engine/shell/KShellModel.h"
#include "engine/util/EngineValues.h"

// Adds count generated series of length points each to the model; false when one is refused.
inline bool AddGeneratedSeries(KShellModel& model, int count, int length, unsigned seed = 7) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise;
  std::vector<double> dates, previous;
  for (double day = 45292; static_cast<int>(dates.size()) < length; ++day) {  // 2024-01-01 onwards
    const int weekday = static_cast<int>(std::fmod(day + 6, 7));              // 0 Saturday
    if (weekday > 1) dates.push_back(day);
  }
  for (int s = 0; s < count; ++s) {
    std::vector<double> values(dates.size());
    double level = 100 + 10 * s;
    for (std::size_t t = 0; t < dates.size(); ++t) {
      level += noise(random);
      const double season = 2 * std::sin(2 * M_PI * static_cast<double>(t) / 5);
      const double lagged = previous.empty() || t < 2 ? 0 : 0.8 * (previous[t - 2] - previous[0]);
      values[t] = level + season + lagged;
    }
    KChannel series;
    series.SetName(("S" + std::to_string(s + 1)).c_str());
    for (std::size_t t = 0; t < dates.size(); ++t) series.InsertPoint(dates[t], values[t], NoValue(), NoValue());
    if (!model.InsertInput(&series, model.NumInputs())) return false;
    previous = values;
  }
  return true;
}

// Every forecast (value, lower, upper) of the model's outputs, in order.
inline std::vector<double> AllForecasts(const KBaseModel& model) {
  std::vector<double> all;
  for (int o = 0; o < model.NumOutputs(); ++o) {
    const KChannel* output = model.GetOutput(o);
    for (int i = 0; i < output->NumForecasts(); ++i)
      for (double v : {output->GetForecastValue(i), output->GetForecastLowerLimit(i), output->GetForecastUpperLimit(i)})
        all.push_back(v);
  }
  return all;
}
