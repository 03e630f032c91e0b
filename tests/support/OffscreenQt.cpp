/*
 * Keeps one QApplication for the process in g_application, made by the first StartOffscreenQt and
 * deleted by StopOffscreenQt. It also writes pictures and files under NV_ARTIFACT_DIR, measures
 * the ink on a PDF page rendered by pdftoppm, and answers message boxes from a timer.
 */
#include "tests/support/OffscreenQt.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QImage>
#include <QMessageBox>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace nvtest {
namespace {
QApplication* g_application = nullptr;
}  // namespace

QApplication& StartOffscreenQt() {
  if (!g_application) {
    // QApplication keeps references to argc and argv, so both must outlive it; statics do.
    static int argc = 1;
    static char name[] = "nvtest";
    static char* argv[] = {name, nullptr};
    setenv("QT_QPA_PLATFORM", "offscreen", 0);  // a caller's choice of platform stands
    g_application = new QApplication(argc, argv);
  }
  return *g_application;
}

void StopOffscreenQt() {
  delete g_application;
  g_application = nullptr;
}

bool SaveArtifact(QWidget& widget, const std::string& file) {
  const std::filesystem::path folder(NV_ARTIFACT_DIR);
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  QCoreApplication::sendPostedEvents();  // pending layouts, as a screen would show them
  return widget.grab().save(QString::fromStdString((folder / file).string()));
}

std::filesystem::path ArtifactFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(NV_ARTIFACT_DIR) / name;
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace nvtest

namespace nvtest {

double PdfInkShare(const std::filesystem::path& pdf) {
  std::filesystem::path prefix = pdf;
  // With -singlefile, pdftoppm writes prefix.png, the PDF's name without its extension. The old
  // PNG is removed first so a failed run cannot leave a stale image to measure.
  prefix.replace_extension();
  const QString png = QString::fromStdString(prefix.string()) + ".png";
  QFile::remove(png);
  const int rc = QProcess::execute("pdftoppm", {"-png", "-r", "30", "-singlefile", QString::fromStdString(pdf.string()),
                                                QString::fromStdString(prefix.string())});
  const QImage image(png);
  if (rc != 0 || image.isNull()) return -1;
  qint64 inked = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) inked += image.pixel(x, y) != qRgb(255, 255, 255);
  return static_cast<double>(inked) / (static_cast<double>(image.width()) * image.height());
}

MessageBoxAnswer::MessageBoxAnswer(QString& told, int button) : timer_(std::make_unique<QTimer>()) {
  // The timer fires every 20 ms on the event loop, so it also acts inside a box's own exec loop.
  // told is captured by reference and must outlive this object.
  QObject::connect(timer_.get(), &QTimer::timeout, [&told, button] {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box) return;
    told = box->text();
    if (button)
      box->button(QMessageBox::StandardButton(button))->click();
    else
      box->accept();
  });
  timer_->start(20);
}

MessageBoxAnswer::~MessageBoxAnswer() = default;

}  // namespace nvtest
