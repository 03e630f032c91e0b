#pragma once

#include <QFont>
#include <QPixmap>
#include <QWidget>

#include <mutex>
#include <string>

// The library's state, one per process: the status text and the window shown, both guarded by
// one lock so that KestrixLogoText may run on any thread while the window paints or closes.
class SplashWindow;
struct SplashState {
  std::mutex lock;
  std::string text;
  SplashWindow* window = nullptr;  // set and cleared on the GUI thread only
};
SplashState& Splash();

// The splash window: the picture with the status text over its lower right part. Frameless, no
// task-bar entry, centred on the screen. A key or mouse press closes it. It leaves the state when
// it closes or is destroyed, whichever comes first.
class SplashWindow : public QWidget {
 public:
  SplashWindow(const QPixmap& picture, bool topmost);
  ~SplashWindow() override;

  // The band the status text is drawn in, right-aligned.
  QRect TextBand() const;
  // Hides the window, leaves the state and deletes the window once control returns to the loop.
  void Dismiss();
  // Leaves the state when this window is the current one.
  void Detach();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QPixmap picture_;
  QFont font_;
};
