// The QApplication of a Qt test program, on the offscreen platform (no display needed).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

class QApplication;
class QString;
class QTimer;
class QWidget;

namespace nvtest {

// Makes the one QApplication of the process when there is none; Stop deletes it.
QApplication& StartOffscreenQt();
void StopOffscreenQt();

// Saves a picture of the widget as file in the build's folder of test artifacts, for a person to
// look at; false when it cannot be written.
bool SaveArtifact(QWidget& widget, const std::string& file);
// The folder <build>/test-artifacts/name, made when missing, for other files a person may look at.
std::filesystem::path ArtifactFolder(const std::string& name);

// The share (0..1) of the first page of a PDF file that is not white, as pdftoppm renders it into
// a PNG beside the file; -1 when it cannot be rendered.
double PdfInkShare(const std::filesystem::path& pdf);

// While it lives, answers every message box that comes up: clicks button (a QMessageBox standard
// button; without one the box is accepted) and keeps the box's text in told.
class MessageBoxAnswer {
 public:
  explicit MessageBoxAnswer(QString& told, int button = 0);
  ~MessageBoxAnswer();

 private:
  std::unique_ptr<QTimer> timer_;
};

// A test suite whose tests run with the offscreen QApplication.
class OffscreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { StartOffscreenQt(); }
  static void TearDownTestSuite() { StopOffscreenQt(); }
};

}  // namespace nvtest
