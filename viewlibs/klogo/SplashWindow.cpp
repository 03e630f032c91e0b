/*
 * Implements the splash window and the process-wide state it shares with the status-text calls. On
 * each paint the window draws its picture, copies the status text under the state's lock, and
 * draws the text right-aligned in a band at the lower right. A key or mouse press dismisses the
 * window. Dismissal and destruction both clear the state's window pointer, but only while it still
 * names this window.
 */
#include "viewlibs/klogo/SplashWindow.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>

// A function-local static is built on the first call, and C++ makes that first construction
// thread-safe.
SplashState& Splash() {
  static SplashState state;
  return state;
}

namespace {

// COLORREF 0x0080FFFF.
const QColor kTextColour(255, 255, 128);

Qt::WindowFlags SplashFlags(bool topmost) {
  Qt::WindowFlags flags = Qt::SplashScreen | Qt::FramelessWindowHint;
  if (topmost) flags |= Qt::WindowStaysOnTopHint;
  return flags;
}

}  // namespace

SplashWindow::SplashWindow(const QPixmap& picture, bool topmost)
    : QWidget(nullptr, SplashFlags(topmost)), picture_(picture), font_(QApplication::font("QMessageBox")) {
  setFixedSize(picture_.size());
  setCursor(Qt::ArrowCursor);
  setFocusPolicy(Qt::StrongFocus);
  // The window is centred only when a primary screen exists; otherwise it keeps its default
  // position.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) move(screen->geometry().center() - rect().center());
}

SplashWindow::~SplashWindow() { Detach(); }

// QRect's two-point form includes the bottom-right corner, hence the -1. A 480x300 picture gives
// (220, 125)..(469, 259).
QRect SplashWindow::TextBand() const { return QRect(QPoint(220, 125), QPoint(width() - 10 - 1, height() - 40 - 1)); }

void SplashWindow::Detach() {
  std::lock_guard guard(Splash().lock);
  // Another window may have become current since; it is left in place.
  if (Splash().window == this) Splash().window = nullptr;
}

void SplashWindow::Dismiss() {
  Detach();
  hide();
  // Deletion is deferred because Dismiss runs from inside this window's own key or mouse handler.
  // The destructor's second Detach then finds nothing to clear.
  deleteLater();
}

void SplashWindow::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawPixmap(0, 0, picture_);
  std::string text;
  {
    std::lock_guard guard(Splash().lock);
    // The text is copied under the lock and drawn after the lock is released, so a thread setting
    // the text waits only for the copy.
    text = Splash().text;
  }
  p.setFont(font_);
  p.setPen(kTextColour);
  p.drawText(TextBand(), Qt::AlignRight | Qt::AlignTop, QString::fromUtf8(text));
}

void SplashWindow::keyPressEvent(QKeyEvent*) { Dismiss(); }

void SplashWindow::mousePressEvent(QMouseEvent*) { Dismiss(); }
