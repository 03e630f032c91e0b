// The QApplication of a Qt test program, on the offscreen platform (no display needed).
#pragma once

#include <gtest/gtest.h>

class QApplication;

namespace nvtest {

// Makes the one QApplication of the process when there is none; Stop deletes it.
QApplication& StartOffscreenQt();
void StopOffscreenQt();

// A test suite whose tests run with the offscreen QApplication.
class OffscreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartOffscreenQt(); }
  static void TearDownTestSuite() { StopOffscreenQt(); }
};

}  // namespace nvtest
