/*
 * Takes a picture of a chart widget once its posted layout events have run, then puts it on the
 * clipboard, prints it or saves it as a BMP. For a file, DibFromImage packs the picture into a
 * DIB, which WriteBmpFile prefixes with the file header that BmpFileHeader derives.
 */
#include "viewlibs/chartlib/kit/ChartPicture.h"

#include "viewlibs/chartlib/core/BmpFile.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QPainter>
#include <QPrinter>
#include <QWidget>

namespace {

// Appends the low bytes of value, least significant first.
void Put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace

QImage ChartImage(QWidget& chart) {
  // A chart lays itself out on posted events: a picture taken right after new data would miss that.
  QCoreApplication::sendPostedEvents();
  return chart.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void CopyChartPicture(QWidget& chart) { QApplication::clipboard()->setImage(ChartImage(chart)); }

bool PrintChartPicture(QWidget& chart, QPrinter& printer) {
  const QImage image = ChartImage(chart);
  QPainter painter;
  if (image.isNull() || !painter.begin(&printer)) return false;
  const QRect page = painter.viewport();
  QSize size = image.size();
  // The picture keeps its shape: an 800 by 600 image on a 4000 by 5000 page fills 4000 by 3000 at
  // the page's top left.
  size.scale(page.size(), Qt::KeepAspectRatio);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(page.topLeft(), size), image);
  return painter.end();
}

std::vector<uint8_t> DibFromImage(const QImage& source) {
  const bool indexed = source.format() == QImage::Format_Indexed8;
  // Any other format becomes three bytes per pixel in red, green, blue order, which the row loop
  // swaps.
  const QImage image = indexed ? source : source.convertToFormat(QImage::Format_RGB888);
  const int bits = indexed ? 8 : 24;
  // Row bytes rounded up to a multiple of 4: 10 pixels at 24 bits give 30 bytes, padded to 32.
  const uint32_t stride = (static_cast<uint32_t>(image.width()) * bits / 8 + 3) & ~3u;
  const uint32_t colours = indexed ? 256 : 0;
  std::vector<uint8_t> dib;
  dib.reserve(40 + 4 * colours + stride * image.height());
  Put(dib, 40, 4);
  Put(dib, image.width(), 4);
  Put(dib, image.height(), 4);  // positive: bottom-up rows
  Put(dib, 1, 2);
  Put(dib, bits, 2);
  Put(dib, 0, 4);  // no compression
  Put(dib, stride * image.height(), 4);
  // The field counts pixels per metre; 3780 is about 96 per inch.
  Put(dib, 3780, 4);  // 96 dots per inch
  Put(dib, 3780, 4);
  Put(dib, colours, 4);
  Put(dib, 0, 4);
  const QList<QRgb> table = image.colorTable();
  for (uint32_t i = 0; i < colours; ++i) {
    // A colour table shorter than 256 entries is padded with black, so the pixels start where the
    // header's count of 256 colours puts them.
    const QRgb c = i < static_cast<uint32_t>(table.size()) ? table[i] : 0;
    dib.insert(dib.end(),
               {static_cast<uint8_t>(qBlue(c)), static_cast<uint8_t>(qGreen(c)), static_cast<uint8_t>(qRed(c)), 0});
  }
  for (int y = image.height() - 1; y >= 0; --y) {
    const uchar* line = image.constScanLine(y);
    const size_t start = dib.size();
    if (indexed)
      dib.insert(dib.end(), line, line + image.width());
    else
      for (int x = 0; x < image.width(); ++x)
        dib.insert(dib.end(), {line[3 * x + 2], line[3 * x + 1], line[3 * x]});  // BGR
    // Pads the row with zero bytes up to the stride.
    dib.resize(start + stride, 0);
  }
  return dib;
}

bool SaveChartBmp(QWidget& chart, const QString& path) {
  // The path is converted to the file system's local encoding for fopen.
  return WriteBmpFile(QFile::encodeName(path).toStdString(), DibFromImage(ChartImage(chart)));
}
