// Every value a model tree holds, as text, for tests that compare a tree with its saved copy: the
// models (class, fitted state, settings, ARIMA orders and coefficients) depth first, and every point
// of every series they read or write, each series once, by its id. Doubles are written exactly (hexadecimal).
#pragma once

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "engine/core/KBaseModel.h"
#include "engine/core/KChannel.h"
#include "engine/model/KStatModel.h"
#include "engine/models/KModelARIMA.h"

namespace model_tree_dump {

inline void Numbers(std::string& out, const char* label, const std::vector<double>& values) {
  out += label;
  char text[32];
  for (double v : values) {
    std::snprintf(text, sizeof text, " %a", v);
    out += text;
  }
  out += '\n';
}

// The points of a series once, where it keeps them: a mirror shows its source's.
inline void Series(std::string& out, const KChannel* series, std::set<std::uint64_t>& seen) {
  if (!series) {
    out += "no series\n";
    return;
  }
  out += std::string("series ") + std::to_string(series->GetId()) + ' ' + (series->GetName() ? series->GetName() : "") +
         " mirrors " + std::to_string(series->GetReferenceId()) + '\n';
  if (series->GetReferenceId() != 0 || !seen.insert(series->GetId()).second) return;
  std::vector<double> points;
  for (int i = 0; i < series->NumObservations(); ++i)
    points.insert(points.end(),
                  {series->GetDate(i), series->GetValue(i), series->GetLowerLimit(i), series->GetUpperLimit(i)});
  Numbers(out, "observations", points);
  points.clear();
  for (int i = 0; i < series->NumForecasts(); ++i)
    points.insert(points.end(), {series->GetForecastDate(i), series->GetForecastValue(i),
                                 series->GetForecastLowerLimit(i), series->GetForecastUpperLimit(i)});
  Numbers(out, "forecasts", points);
}

inline void Model(std::string& out, const KBaseModel* model, std::set<std::uint64_t>& seen) {
  if (!model || !seen.insert(model->GetId()).second) return;
  out += std::to_string(model->GetId()) + ' ';
  out += std::string("model ") + model->Title() + (model->IsFitted() ? " fitted\n" : " not fitted\n");
  if (auto* stat = dynamic_cast<const KStatModel*>(model))
    Numbers(out, "settings", {double(stat->GetForeLen()), stat->GetConfidence()});
  if (auto* arima = dynamic_cast<const KModelARIMA*>(model)) {
    Numbers(out, "season, d, p, q",
            {double(arima->GetSeasonLength()), double(arima->GetDiffOrder()), double(arima->GetAROrder()),
             double(arima->GetMAOrder())});
    Numbers(out, "alpha, constant, noise", {arima->GetAlpha(), arima->GetConstant(), arima->GetWhiteNoiseVariance()});
    Numbers(out, "ar", arima->GetARCoefficients());
    Numbers(out, "combined ar", arima->GetCombinedAR());
    Numbers(out, "ma", arima->GetMACoefficients());
  }
  for (int i = 0; i < model->NumInputs(); ++i) Series(out, model->GetInput(i), seen);
  for (int i = 0; i < model->NumOutputs(); ++i) Series(out, model->GetOutput(i), seen);
  for (int i = 0; i < model->KBaseModel::NumModels(); ++i) Model(out, model->GetModel(i), seen);
}

}  // namespace model_tree_dump

inline std::string DumpModelTree(const KBaseModel& top) {
  std::string out;
  std::set<std::uint64_t> seen;
  model_tree_dump::Model(out, &top, seen);
  return out;
}
