#include "viewlibs/klogo/SplashPicture.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace {

SplashPictureSource g_source = nullptr;

}  // namespace

QPixmap PaintSplashPicture() {
  const QSize size(480, 300);
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, size.width(), size.height());
  sky.setColorAt(0, QColor(24, 40, 78));
  sky.setColorAt(1, QColor(10, 16, 36));
  p.fillRect(pixmap.rect(), sky);

  // The emblem: observed values rising into a forecast fan on the left; the status-text band
  // on the right stays plain so the text reads well.
  const QRectF chart(24, 110, 180, 140);
  p.setPen(QPen(QColor(60, 80, 120), 1));
  for (int i = 0; i <= 4; ++i)
    p.drawLine(QPointF(chart.left(), chart.top() + i * 35), QPointF(chart.right(), chart.top() + i * 35));
  QPainterPath fan;
  fan.moveTo(130, 170);
  fan.lineTo(200, 118);
  fan.lineTo(200, 190);
  fan.closeSubpath();
  p.fillPath(fan, QColor(90, 120, 200, 90));
  p.setPen(QPen(QColor(120, 200, 250), 3));
  const QPointF observed[] = {{28, 228}, {52, 214}, {74, 222}, {98, 196}, {114, 202}, {130, 170}};
  p.drawPolyline(observed, 6);
  p.setPen(QPen(QColor(240, 150, 90), 3, Qt::DashLine));
  p.drawLine(QPointF(130, 170), QPointF(200, 152));

  QFont title = p.font();
  title.setPointSize(32);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(24, 24, size.width() - 48, 56), Qt::AlignLeft | Qt::AlignVCenter, "Kestrix");
  QFont sub = p.font();
  sub.setPointSize(11);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(180, 196, 224));
  p.drawText(QRect(26, 78, size.width() - 48, 24), Qt::AlignLeft | Qt::AlignVCenter, "Forecasting workbench");
  p.drawText(QRect(0, size.height() - 30, size.width() - 12, 22), Qt::AlignRight | Qt::AlignVCenter,
             "Norvale Kestrix 1.0");

  p.setPen(QPen(QColor(140, 150, 170), 1));
  p.setBrush(Qt::NoBrush);
  p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));  // the window's frame
  return pixmap;
}

void SetSplashPictureSource(SplashPictureSource source) { g_source = source; }

QPixmap LoadSplashPicture() { return g_source ? g_source() : PaintSplashPicture(); }
