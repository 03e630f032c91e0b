/*
 * Paints a SplashDesign into a pixmap in fixed layers: the gradient sky, the optional emblem
 * callback, the bold white title, the captions and, for a valid colour, a one-pixel frame. Each
 * layer draws over the ones before it, so the order of steps is the stacking order.
 */
#include "libs/qtkit/SplashPainter.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Sets the painter's font to its own family in the given size and weight.
void SetFont(QPainter& p, int pointSize, bool bold) {
  // Starts from the painter's current font, so only size and weight change and the family is kept.
  QFont font = p.font();
  font.setPointSize(pointSize);
  font.setBold(bold);
  p.setFont(font);
}

}  // namespace

QPixmap PaintSplash(const SplashDesign& design) {
  const QSize size = design.size;
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const bool corner = design.shading == SplashDesign::Shading::CornerToCorner;
  // The gradient runs from (0,0) to (0,h), giving vertical shading, or to (w,h), giving diagonal
  // shading; a 300×200 corner design ends at (300,200).
  QLinearGradient sky(0, 0, corner ? size.width() : 0, size.height());
  sky.setColorAt(0, design.skyTop);
  sky.setColorAt(1, design.skyBottom);
  p.fillRect(pixmap.rect(), sky);

  // The emblem runs with antialiasing already on, after the sky and before any text.
  if (design.emblem) design.emblem(p);

  SetFont(p, design.titlePointSize, true);
  p.setPen(Qt::white);
  // The title is always white; all captions share one point size and colour.
  p.drawText(design.titleBox, design.titleAlignment, design.title);
  SetFont(p, design.captionPointSize, false);
  p.setPen(design.captionColour);
  for (const SplashDesign::Caption& caption : design.captions) p.drawText(caption.box, caption.alignment, caption.text);

  // An invalid (default) QColor skips the frame.
  if (design.frame.isValid()) {
    p.setPen(QPen(design.frame, 1));
    p.setBrush(Qt::NoBrush);
    // The half-pixel offset centres the one-pixel pen on the edge pixels, and the w-1 by h-1 size
    // puts the right and bottom lines in the last column and row.
    p.drawRect(QRectF(0.5, 0.5, size.width() - 1, size.height() - 1));
  }
  return pixmap;
}
