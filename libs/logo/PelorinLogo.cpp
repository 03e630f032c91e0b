/*
 * Shows and hides a single splash window painted by PaintSplash. A QPointer holds it, so it reads
 * null again once the window deletes itself after close. ShowLogo returns early while a window
 * exists, and it processes events so the window is drawn at once.
 */
#include "libs/logo/PelorinLogo.h"

#include "libs/qtkit/SplashPainter.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSplashScreen>

namespace {

// The QPointer clears itself when the splash is destroyed, which lets ShowLogo show a new one
// later and lets LogoWindow report null.
QPointer<QSplashScreen> g_logo;

// A small rising quote line.
void DrawQuoteLine(QPainter& p) {
  p.setPen(QPen(QColor(120, 200, 255), 3));
  const QPointF line[] = {{40, 170}, {80, 150}, {110, 160}, {150, 120}, {185, 130}, {230, 85}};
  p.drawPolyline(line, 6);
}

QPixmap PaintLogo() {
  const QSize size(420, 240);
  const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
  return PaintSplash({
      .size = size,
      .skyTop = QColor(18, 52, 86),
      .skyBottom = QColor(8, 24, 44),
      .emblem = DrawQuoteLine,
      .title = "Pelorin",
      .titleBox = QRect(0, 40, size.width() - 30, 60),
      .titleAlignment = right,
      .titlePointSize = 30,
      .captions = {{"Quote-database explorer", QRect(0, 100, size.width() - 30, 24), right},
                   {"Norvale Tessel Server 1.0", QRect(0, size.height() - 34, size.width() - 16, 24), right}},
      .captionPointSize = 10,
      .captionColour = QColor(190, 210, 230),
  });
}

}  // namespace

extern "C" void ShowLogo(int) {
  if (g_logo) return;
  // WindowStaysOnTopHint keeps the splash above other windows while it is shown.
  g_logo = new QSplashScreen(PaintLogo(), Qt::WindowStaysOnTopHint);
  g_logo->setAttribute(Qt::WA_DeleteOnClose);
  g_logo->show();
  QApplication::processEvents();
}

extern "C" void HideLogo() {
  if (g_logo) g_logo->close();  // deletes itself
}

QWidget* LogoWindow() { return g_logo.data(); }
