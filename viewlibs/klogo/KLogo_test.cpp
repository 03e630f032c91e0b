// The splash library under the offscreen platform: flags, status text, dismissal, re-showing,
// parents, a missing picture and a second thread writing the text. Saves a picture of the splash.

#include "viewlibs/klogo/KLogo.h"
#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"
#include "viewlibs/klogo/SplashPicture.h"
#include "viewlibs/klogo/SplashWindow.h"

#include <gtest/gtest.h>
#include <QPointer>
#include <QScreen>
#include <QTest>

#include <atomic>
#include <thread>

namespace {

class KLogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    nvtest::StartOffscreenQt();
    KestrixLogoText("");
  }
  void TearDown() override {
    KestrixEndLogo();
    SetSplashPictureSource(nullptr);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  static std::string StoredText() {
    std::lock_guard guard(Splash().lock);
    return Splash().text;
  }
};

TEST_F(KLogoTest, WithoutSplashEveryCallIsSafe) {
  KestrixEndLogo();
  EXPECT_EQ(KestrixLogoWnd(), nullptr);
  QWidget host;
  EXPECT_EQ(KestrixLogoParent(&host), nullptr);
  KestrixLogoText("Loading data drivers...");
  EXPECT_EQ(StoredText(), "Loading data drivers...");
  KestrixLogoText(nullptr);
  EXPECT_EQ(StoredText(), "");
}

TEST_F(KLogoTest, MissingPictureShowsNothing) {
  SetSplashPictureSource([] { return QPixmap(); });
  EXPECT_EQ(KestrixLogo(1), 0);
  EXPECT_EQ(KestrixLogoWnd(), nullptr);
}

TEST_F(KLogoTest, LowByteOfFlagsMakesItTopmost) {
  const struct {
    unsigned flags;
    bool topmost;
  } cases[] = {{0, false}, {1, true}, {0x100, false}, {0x1FF, true}, {0xFFFFFF00u, false}};
  for (const auto& c : cases) {
    ASSERT_EQ(KestrixLogo(c.flags), 1) << c.flags;
    QWidget* w = KestrixLogoWnd();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->windowFlags().testFlag(Qt::WindowStaysOnTopHint), c.topmost) << c.flags;
    EXPECT_EQ(w->windowType(), Qt::SplashScreen);  // no task-bar entry
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(w->size(), PaintSplashPicture().size());
    const QPoint centre = QGuiApplication::primaryScreen()->geometry().center();
    EXPECT_LE((w->geometry().center() - centre).manhattanLength(), 1);
    KestrixEndLogo();
    EXPECT_EQ(KestrixLogoWnd(), nullptr);
  }
}

TEST_F(KLogoTest, LongTextKeepsTheFirst999Bytes) {
  KestrixLogoText(std::string(1500, 'x').c_str());
  EXPECT_EQ(StoredText(), std::string(999, 'x'));
  // A two-byte character straddling the limit is left out, not cut in half.
  const std::string straddling = std::string(998, 'y') + "\xC3\xA9" + "tail";
  KestrixLogoText(straddling.c_str());
  EXPECT_EQ(StoredText(), std::string(998, 'y'));
  const std::string fitting = std::string(997, 'z') + "\xC3\xA9" + "tail";
  KestrixLogoText(fitting.c_str());
  EXPECT_EQ(StoredText(), std::string(997, 'z') + "\xC3\xA9");
}

// The text, set before the window exists, is drawn right-aligned in the band
// (220, 125) .. (width - 10, height - 40) in RGB(255, 255, 128).
TEST_F(KLogoTest, TextSetBeforeShowIsDrawnInTheBand) {
  KestrixLogoText("Loading solver plug-ins... WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
  ASSERT_EQ(KestrixLogo(0), 1);
  QWidget* w = KestrixLogoWnd();
  const QImage shot = w->grab().toImage();
  shot.save(QString::fromStdString((nvtest::ArtifactFolder("klogo") / "splash.png").string()));

  QRect ink;
  for (int y = 0; y < shot.height(); ++y)
    for (int x = 0; x < shot.width(); ++x)
      if (shot.pixelColor(x, y) == QColor(255, 255, 128)) ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  const QRect band(QPoint(220, 125), QPoint(w->width() - 11, w->height() - 41));
  EXPECT_TRUE(band.contains(ink)) << ink.left() << "," << ink.top() << " " << ink.right() << "," << ink.bottom();
  EXPECT_GE(ink.right(), band.right() - 4);  // right-aligned
  EXPECT_LE(ink.top(), band.top() + 6);      // top of the band

  // The picture itself never uses the text colour, so the count above is the text alone.
  const QImage plain = PaintSplashPicture().toImage();
  for (int y = 0; y < plain.height(); y += 3)
    for (int x = 0; x < plain.width(); x += 3) ASSERT_NE(plain.pixelColor(x, y), QColor(255, 255, 128));
}

// Counts the paint events a widget receives.
struct PaintCounter : QObject {
  int paints = 0;
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
};

TEST_F(KLogoTest, TextRepaintsAtOnceOnTheGuiThreadAndLaterFromOthers) {
  ASSERT_EQ(KestrixLogo(0), 1);
  QWidget* w = KestrixLogoWnd();
  // A window not yet on the screen ignores a repaint: the counting starts once it is there.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
  const QImage before = w->grab().toImage();
  PaintCounter counter;
  w->installEventFilter(&counter);

  KestrixLogoText("Reading the model file");
  EXPECT_EQ(counter.paints, 1);  // painted before the call returned
  EXPECT_NE(w->grab().toImage(), before);

  counter.paints = 0;
  std::thread([] { KestrixLogoText(""); }).join();
  EXPECT_EQ(counter.paints, 0);  // only queued: the update, then the paint it asks for
  EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints >= 1; }));
  EXPECT_EQ(w->grab().toImage(), before);
  w->removeEventFilter(&counter);
}

TEST_F(KLogoTest, KeyOrMouseButtonPressCloses) {
  const struct {
    const char* name;
    void (*press)(QWidget*);
  } presses[] = {
      {"key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_Escape); }},
      {"system key", [](QWidget* w) { QTest::keyClick(w, Qt::Key_F4, Qt::AltModifier); }},
      {"left", [](QWidget* w) { QTest::mousePress(w, Qt::LeftButton, {}, QPoint(10, 10)); }},
      {"right", [](QWidget* w) { QTest::mousePress(w, Qt::RightButton, {}, QPoint(10, 10)); }},
      {"middle", [](QWidget* w) { QTest::mousePress(w, Qt::MiddleButton, {}, QPoint(10, 10)); }},
  };
  for (const auto& p : presses) {
    ASSERT_EQ(KestrixLogo(1), 1);
    QPointer<QWidget> w = KestrixLogoWnd();
    p.press(w);
    EXPECT_EQ(KestrixLogoWnd(), nullptr) << p.name;
    EXPECT_FALSE(w->isVisible()) << p.name;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(w.isNull()) << p.name;
  }
  // A later call shows a fresh splash.
  ASSERT_EQ(KestrixLogo(1), 1);
  EXPECT_NE(KestrixLogoWnd(), nullptr);
}

TEST_F(KLogoTest, SecondCallShowsANewWindow) {
  ASSERT_EQ(KestrixLogo(0), 1);
  QPointer<QWidget> first = KestrixLogoWnd();
  ASSERT_EQ(KestrixLogo(1), 1);
  QWidget* second = KestrixLogoWnd();
  EXPECT_TRUE(first.isNull());
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(second->isVisible());
  EXPECT_TRUE(second->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
}

TEST_F(KLogoTest, ParentIsSetAndReturned) {
  auto* host = new QWidget;
  ASSERT_EQ(KestrixLogo(0), 1);
  EXPECT_EQ(KestrixLogoParent(host), nullptr);
  QWidget* w = KestrixLogoWnd();
  EXPECT_EQ(w->parentWidget(), host);
  EXPECT_TRUE(w->isWindow());
  EXPECT_TRUE(w->isVisible());
  EXPECT_EQ(KestrixLogoParent(nullptr), host);
  EXPECT_EQ(KestrixLogoParent(host), nullptr);
  // The parent takes the splash with it.
  delete host;
  EXPECT_EQ(KestrixLogoWnd(), nullptr);
}

// Another thread writes the text the whole time while the splash is shown, repainted, dismissed
// and shown again; the sanitizers of the test build watch the shared state.
TEST_F(KLogoTest, TextFromAnotherThreadWhileShownAndClosed) {
  std::atomic<bool> stop{false};
  std::thread writer([&] {
    for (int i = 0; !stop; ++i) KestrixLogoText(("Loading " + std::to_string(i)).c_str());
    KestrixLogoText("done");
  });
  for (int round = 0; round < 40; ++round) {
    ASSERT_EQ(KestrixLogo(round & 1), 1);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(KestrixLogoWnd()));
    KestrixLogoWnd()->repaint();
    if (round % 3 == 0)
      QTest::keyClick(KestrixLogoWnd(), Qt::Key_Space);
    else
      KestrixEndLogo();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  stop = true;
  writer.join();
  EXPECT_EQ(StoredText(), "done");
  QCoreApplication::processEvents();
}

}  // namespace
