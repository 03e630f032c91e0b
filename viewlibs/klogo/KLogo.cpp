// The five exports of the splash library. Each runs the GUI work on the thread that owns the
// application; no exception leaves an export.

#include "viewlibs/klogo/KLogo.h"

#include "viewlibs/klogo/SplashPicture.h"
#include "viewlibs/klogo/SplashWindow.h"

#include <QApplication>
#include <QThread>

#include <cstring>

namespace {

constexpr std::size_t kMaxText = 999;

bool OnGuiThread() { return qApp && QThread::currentThread() == qApp->thread(); }

SplashWindow* CurrentWindow() {
  std::lock_guard guard(Splash().lock);
  return Splash().window;
}

// The first kMaxText bytes of text, without a character cut in two.
std::string ClipText(const char* text) {
  if (!text) return {};
  std::size_t n = strnlen(text, kMaxText + 1);
  if (n > kMaxText) {
    n = kMaxText;
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
  }
  return std::string(text, n);
}

}  // namespace

extern "C" int KestrixLogo(unsigned flags) {
  try {
    if (!OnGuiThread()) return 0;
    const QPixmap picture = LoadSplashPicture();
    if (picture.isNull()) return 0;
    if (SplashWindow* old = CurrentWindow()) delete old;  // a new window for the new picture
    auto* window = new SplashWindow(picture, (flags & 0xFF) != 0);
    {
      std::lock_guard guard(Splash().lock);
      Splash().window = window;
    }
    window->show();
    window->raise();
    window->activateWindow();
    window->setFocus();
    window->repaint();
    return 1;
  } catch (...) {
    return 0;
  }
}

extern "C" void KestrixLogoText(const char* text) {
  try {
    std::string clipped = ClipText(text);
    SplashWindow* repaintNow = nullptr;
    {
      std::lock_guard guard(Splash().lock);
      Splash().text = std::move(clipped);
      SplashWindow* window = Splash().window;
      if (window && OnGuiThread())
        repaintNow = window;
      else if (window)  // posted under the lock: the window cannot go away meanwhile
        QMetaObject::invokeMethod(
            window, [window] { window->update(); }, Qt::QueuedConnection);
    }
    if (repaintNow)  // painting takes the lock itself
      repaintNow->repaint();
  } catch (...) {
  }
}

extern "C" void KestrixEndLogo(void) {
  try {
    if (!OnGuiThread()) return;
    delete CurrentWindow();
  } catch (...) {
  }
}

extern "C" QWidget* KestrixLogoWnd(void) { return CurrentWindow(); }

extern "C" QWidget* KestrixLogoParent(QWidget* parent) {
  try {
    SplashWindow* window = CurrentWindow();
    if (!window || !OnGuiThread()) return nullptr;
    QWidget* previous = window->parentWidget();
    const bool visible = window->isVisible();
    window->setParent(parent, window->windowFlags());  // stays a top-level splash window
    if (visible) window->show();
    return previous;
  } catch (...) {
    return nullptr;
  }
}
