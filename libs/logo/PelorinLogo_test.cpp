#include "PelorinLogo.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>

TEST(PelorinLogo, ShowsOnceAndHides)
{
    int argc = 1;
    char name[] = "logo_test";
    char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // no display needed
    QApplication app(argc, argv);

    HideLogo();  // nothing shown: no effect
    EXPECT_EQ(LogoWindow(), nullptr);

    ShowLogo(1);
    QWidget* shown = LogoWindow();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isVisible());
    ShowLogo(1);
    EXPECT_EQ(LogoWindow(), shown);

    HideLogo();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(LogoWindow(), nullptr);
}
