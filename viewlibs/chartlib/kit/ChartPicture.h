#pragma once

#include <QImage>

#include <cstdint>
#include <vector>

class QPrinter;
class QString;
class QWidget;

// Pictures of a chart as it is drawn: the image, the clipboard copy, the printed page and the BMP file.

// The widget as drawn, opaque.
QImage ChartImage(QWidget& chart);
// The picture on the clipboard.
void CopyChartPicture(QWidget& chart);
// Draws the chart on one page, scaled to fit the page and keeping its shape; false when the printer
// cannot be started.
bool PrintChartPicture(QWidget& chart, QPrinter& printer);

// The image as a device-independent bitmap: 8 bits with a 256-colour table for an indexed image,
// else 24 bits; rows bottom-up, each padded to 4 bytes.
std::vector<uint8_t> DibFromImage(const QImage& image);
// Writes the chart as a 24-bit BMP file; false when it cannot be written.
bool SaveChartBmp(QWidget& chart, const QString& path);
