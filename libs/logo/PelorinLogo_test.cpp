/*
 * Checks that ShowLogo makes one visible window, that a second call keeps it, and that HideLogo
 * leaves none.
 */
#include "libs/logo/PelorinLogo.h"

#include "tests/support/OffscreenQt.h"

#include <gtest/gtest.h>
#include <QApplication>
#include <QWidget>

TEST(PelorinLogo, ShowsOnceAndHides) {
  nvtest::StartOffscreenQt();

  HideLogo();  // nothing shown: no effect
  EXPECT_EQ(LogoWindow(), nullptr);

  ShowLogo(1);
  QWidget* shown = LogoWindow();
  ASSERT_NE(shown, nullptr);
  EXPECT_TRUE(shown->isVisible());
  ShowLogo(1);
  EXPECT_EQ(LogoWindow(), shown);

  HideLogo();
  // Closing a WA_DeleteOnClose window only posts a deferred delete; sending those events destroys
  // it, so the QPointer goes null.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(LogoWindow(), nullptr);
  nvtest::StopOffscreenQt();
}
