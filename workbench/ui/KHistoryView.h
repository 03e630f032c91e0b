#pragma once

// KHistoryView: the read-only history grid of a statistical model — per date the input's observed
// value, the output's fitted value or forecast and its confidence half-width.

#include "engine/model/KHistoryTable.h"
#include "workbench/ui/KTableView.h"

class KHistoryView : public KTableView {
  Q_OBJECT

 public:
  static constexpr int kForecastCol = 3;
  static constexpr int kHalfWidthCol = 4;

  KHistoryView(KEngineState* state, std::uint64_t modelId, QWidget* parent = nullptr);

  void OnInitialUpdate() override;
  // The commands that change the series are off: the grid is read-only.
  CommandState OnUpdateCommand(int id) const override;
  bool OnCommand(int id) override;

  void LayoutTable() override;
  void FormatHistoryRows(int first, int last) override;
  void FillTable() override;
  void FillHistory(int first, int last) override;
  void FillForecast(int first, int last) override;
  std::string WriteText(int width, int precision, const std::string& separator) override;

 private:
  void GreyForecastColumns(int first, int last);

  KHistoryTable history_;
};
