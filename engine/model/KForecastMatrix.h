// The forecasts of all output series of a model as a matrix of series (rows) by forecast date
// (columns), each cell with the change against the series' last observation, and a score that
// orders the rows: rising forecasts first, falls weighing a hundred times as much.
#pragma once

#include <map>
#include <string>
#include <vector>

class KBaseModel;

class KForecastMatrix {
 public:
  KForecastMatrix() = default;
  virtual ~KForecastMatrix() = default;

  // Empties the cells only; a matrix is built once, right after construction.
  virtual void Clear();
  // Collects the forecasts of every named output of model whose last observation has a value. True.
  virtual bool Build(const KBaseModel* model);
  // Orders the rows by decreasing RowScore; equal scores end in the reverse of their previous order.
  virtual void SortRows();
  virtual double RowScore(int row) const;

  int NumRows() const { return static_cast<int>(m_rowNames.size()); }
  int NumColumns() const { return static_cast<int>(m_dates.size()); }
  const char* RowName(int row) const;
  double GetDate(int column) const;
  bool HasCell(int row, int column) const;
  double Value(int row, int column) const;
  double Change(int row, int column) const;
  double HalfWidth(int row, int column) const;

 private:
  struct Cell {
    double value;
    double change;
    double halfWidth;
  };
  const Cell* CellAt(int row, int column) const;

  std::map<std::string, std::map<double, Cell>> m_cells;
  std::vector<double> m_dates;
  std::vector<std::string> m_rowNames;
};
