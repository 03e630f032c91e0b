#pragma once

// The start-up that the tests of the explorer's main window share: the offscreen QApplication, the
// test drivers kept loaded for the process, and a registry file of the test's own. A test starts
// the explorer over the test drivers with PelorinApplication (nvtest::kTestDriverFolder).

#include "tests/support/NvTestSupport.h"
#include "tests/support/OffscreenQt.h"

class ExplorerWindowTest : public nvtest::OffscreenTest {
 protected:
  static void SetUpTestSuite() {
    nvtest::OffscreenTest::SetUpTestSuite();
    nvtest::KeepTestDriversLoaded();
  }

  nvtest::TestRegistry registry_;
};
