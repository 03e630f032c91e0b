#pragma once

#include "GraphData.h"

#include <QWidget>

class QChart;
class QChartView;
class QScrollBar;

// The "Chart" page: a line chart of the table's price columns over a window of its points, with a
// horizontal scroll bar, zooming, and export of the picture as a BMP file.
class CGraphView : public QWidget {
    Q_OBJECT
public:
    explicit CGraphView(QWidget* parent = nullptr);

    void Refresh(const ViewTable& table);
    const GraphData& Data() const { return data_; }
    QChart* Chart() const { return chart_; }
    QScrollBar* ScrollBar() const { return scroll_; }

    void ZoomIn();
    void ZoomOut();
    // Moves the window by delta points.
    void Scroll(int delta);
    // Writes the chart as it is shown into a BMP file; false when it cannot be written.
    bool SaveAsPicture(const QString& path);
    // Asks for the file name, then saves.
    void SaveAsPictureDlg();

    // Pens and markers of the series: prices in their own colours, or the default palette.
    void SetStockLayout();
    void SetLineLayout();

private:
    void Fill();
    void ShowPoints();
    void UpdateScrollBar();

    GraphData data_;
    ViewTable table_;
    QChart* chart_;
    QChartView* view_;
    QScrollBar* scroll_;
};
