#pragma once

#include "common/memtable/NvTimeSeriesMemTable.h"
#include "explorer/views/core/ViewTable.h"
#include "viewlibs/chartlib/core/ChartRuns.h"

#include <string>
#include <vector>

// The points a chart shows: one label per point and one series per charted column; a missing value
// is +infinity and must show as a gap.
struct ChartPoints {
  std::vector<std::string> labels;
  std::vector<std::string> names;
  std::vector<std::vector<double>> series;  // series[column][point]
};

// The "Chart" page without any toolkit: the table loaded whole once per fill, and a window of its
// points that zooming halves or doubles and scrolling moves; the window ends at the position. The
// zoom is kept apart from the window: a table shorter than the zoom shows all its points, and the
// next, longer table is shown at the zoom again.
class GraphData {
 public:
  // Loads the table ("Open", "High", "Low", "Close" first, then the other value columns; "Volume"
  // and "OI" are not charted). An unselected, unopenable or empty table loads nothing.
  void Fill(const ViewTable& table);

  const std::string& Title() const { return shown_.table; }
  const NvTimeSeriesMemTable& Table() const { return table_; }
  const std::vector<std::string>& ColumnNames() const { return names_; }
  unsigned Total() const { return total_; }
  unsigned Window() const { return window_; }
  unsigned Position() const { return position_; }
  bool ScrollBarShown() const { return total_ > window_; }
  // Open, High, Low and Close are all charted.
  bool StockLayout() const;

  bool CanZoomIn() const { return window_ > 2; }
  bool CanZoomOut() const { return window_ < total_; }
  void ZoomIn();
  void ZoomOut();
  // Moves the window's end by delta points (a line is 1, a page the window), kept within
  // window..total; false when it did not move.
  bool Scroll(int delta);

  // The points first .. last - 1 of the loaded table.
  ChartPoints Points(unsigned first, unsigned last) const;
  ChartPoints Shown() const { return Points(position_ - window_, position_); }

 private:
  ViewTable shown_;
  NvTimeSeriesMemTable table_;
  std::vector<std::string> names_;
  bool intraday_ = false;
  unsigned total_ = 0;
  unsigned zoom_ = 50;  // the points a window shows when the table has them
  unsigned window_ = 0;
  unsigned position_ = 0;
};

// A point's label: "d MMM", with " HH:mm" for intraday tables; one blank for a missing date.
std::string ChartLabel(double date, bool intraday);
