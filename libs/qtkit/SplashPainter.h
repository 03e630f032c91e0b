#pragma once

#include <QColor>
#include <QPixmap>
#include <QRect>
#include <QSize>
#include <QString>

#include <vector>

class QPainter;

// What the programs' splash pictures differ in. Every picture is a shaded sky with the program's
// emblem, a bold white title, lines of smaller captions in one colour and, if asked, a frame.
struct SplashDesign {
  struct Caption {
    QString text;
    QRect box;
    Qt::Alignment alignment;
  };
  enum class Shading { TopToBottom, CornerToCorner };  // the sky's gradient, from the top-left

  QSize size;
  QColor skyTop;
  QColor skyBottom;
  Shading shading = Shading::TopToBottom;
  void (*emblem)(QPainter&) = nullptr;  // drawn over the sky and under the text, antialiased
  QString title;
  QRect titleBox;
  Qt::Alignment titleAlignment;
  int titlePointSize = 0;
  std::vector<Caption> captions;
  int captionPointSize = 0;
  QColor captionColour;
  QColor frame{};  // a one-pixel frame around the picture; an invalid colour draws none
};

// Paints the splash picture that the design describes.
QPixmap PaintSplash(const SplashDesign& design);
