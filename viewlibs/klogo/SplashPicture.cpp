/*
 * Draws the built-in splash picture, and lets a replaceable source function supply a picture in
 * its place. PaintSplashPicture hands PaintSplash a design made of a gradient sky, a
 * forecast-chart emblem, a title and two captions. LoadSplashPicture calls the source set by
 * SetSplashPictureSource when one is set. Otherwise it paints the picture afresh on each call.
 */
#include "viewlibs/klogo/SplashPicture.h"

#include "libs/qtkit/SplashPainter.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// Null until SetSplashPictureSource sets it, and null again when it is given null; null means the
// painted picture is used.
SplashPictureSource g_source = nullptr;

// Observed values rising into a forecast fan on the left; the status-text band on the right stays
// plain so the text reads well.
void DrawForecastFan(QPainter& p) {
  const QRectF chart(24, 110, 180, 140);
  p.setPen(QPen(QColor(60, 80, 120), 1));
  for (int i = 0; i <= 4; ++i)
    p.drawLine(QPointF(chart.left(), chart.top() + i * 35), QPointF(chart.right(), chart.top() + i * 35));
  QPainterPath fan;
  // The fan starts at (130, 170), the last observed point, and opens to x = 200 between y = 118
  // and 190. Alpha 90 lets the grid show through it.
  fan.moveTo(130, 170);
  fan.lineTo(200, 118);
  fan.lineTo(200, 190);
  fan.closeSubpath();
  p.fillPath(fan, QColor(90, 120, 200, 90));
  p.setPen(QPen(QColor(120, 200, 250), 3));
  const QPointF observed[] = {{28, 228}, {52, 214}, {74, 222}, {98, 196}, {114, 202}, {130, 170}};
  p.drawPolyline(observed, 6);
  p.setPen(QPen(QColor(240, 150, 90), 3, Qt::DashLine));
  // The dashed forecast starts at the same point and ends at (200, 152), between the fan's upper
  // and lower edges.
  p.drawLine(QPointF(130, 170), QPointF(200, 152));
}

}  // namespace

QPixmap PaintSplashPicture() {
  const QSize size(480, 300);
  const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
  // For 480x300 the right-hand caption's box ends 12 px from the right edge and spans y =
  // 270..292. That puts it below the text band, whose bottom is at y = 260.
  return PaintSplash({
      .size = size,
      .skyTop = QColor(24, 40, 78),
      .skyBottom = QColor(10, 16, 36),
      .shading = SplashDesign::Shading::CornerToCorner,
      .emblem = DrawForecastFan,
      .title = "Kestrix",
      .titleBox = QRect(24, 24, size.width() - 48, 56),
      .titleAlignment = left,
      .titlePointSize = 32,
      .captions = {{"Forecasting workbench", QRect(26, 78, size.width() - 48, 24), left},
                   {"Norvale Kestrix 1.0", QRect(0, size.height() - 30, size.width() - 12, 22),
                    Qt::AlignRight | Qt::AlignVCenter}},
      .captionPointSize = 11,
      .captionColour = QColor(180, 196, 224),
      .frame = QColor(140, 150, 170),  // the window's frame
  });
}

void SetSplashPictureSource(SplashPictureSource source) { g_source = source; }

QPixmap LoadSplashPicture() { return g_source ? g_source() : PaintSplashPicture(); }
