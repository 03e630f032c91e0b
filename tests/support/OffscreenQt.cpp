#include "OffscreenQt.h"

#include <QApplication>
#include <QWidget>

#include <cstdlib>
#include <filesystem>

namespace nvtest {
namespace {
QApplication* g_application = nullptr;
}  // namespace

QApplication& StartOffscreenQt() {
  if (!g_application) {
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
  return widget.grab().save(QString::fromStdString((folder / file).string()));
}

std::filesystem::path ArtifactFolder(const std::string& name) {
  const std::filesystem::path folder = std::filesystem::path(NV_ARTIFACT_DIR) / name;
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace nvtest
