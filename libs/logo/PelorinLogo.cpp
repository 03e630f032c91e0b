#include "libs/logo/PelorinLogo.h"

#include <QApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>

namespace {

QPointer<QSplashScreen> g_logo;

QPixmap PaintLogo() {
  const QSize size(420, 240);
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient sky(0, 0, 0, size.height());
  sky.setColorAt(0, QColor(18, 52, 86));
  sky.setColorAt(1, QColor(8, 24, 44));
  p.fillRect(pixmap.rect(), sky);

  // A small rising quote line as the emblem.
  p.setPen(QPen(QColor(120, 200, 255), 3));
  const QPointF line[] = {{40, 170}, {80, 150}, {110, 160}, {150, 120}, {185, 130}, {230, 85}};
  p.drawPolyline(line, 6);

  QFont title = p.font();
  title.setPointSize(30);
  title.setBold(true);
  p.setFont(title);
  p.setPen(Qt::white);
  p.drawText(QRect(0, 40, size.width() - 30, 60), Qt::AlignRight | Qt::AlignVCenter, "Pelorin");

  QFont sub = p.font();
  sub.setPointSize(10);
  sub.setBold(false);
  p.setFont(sub);
  p.setPen(QColor(190, 210, 230));
  p.drawText(QRect(0, 100, size.width() - 30, 24), Qt::AlignRight | Qt::AlignVCenter, "Quote-database explorer");
  p.drawText(QRect(0, size.height() - 34, size.width() - 16, 24), Qt::AlignRight | Qt::AlignVCenter,
             "Norvale Tessel Server 1.0");
  return pixmap;
}

}  // namespace

extern "C" void ShowLogo(int) {
  if (g_logo) return;
  g_logo = new QSplashScreen(PaintLogo(), Qt::WindowStaysOnTopHint);
  g_logo->setAttribute(Qt::WA_DeleteOnClose);
  g_logo->show();
  QApplication::processEvents();
}

extern "C" void HideLogo() {
  if (g_logo) g_logo->close();  // deletes itself
}

QWidget* LogoWindow() { return g_logo.data(); }
