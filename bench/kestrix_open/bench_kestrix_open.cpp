// Opens and saves a model file of 50 generated series of 5000 points with a layout of 20 documents
// through the workbench's LoadShell and SaveShell (offscreen, windows and all), against the engine's
// own LoadFile and SaveFile of the same file in the same run. Prints the best of three runs of each
// and the ratio workbench / engine.
#include "engine/core/KChannel.h"
#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"
#include "libs/kshell/test/ShellTestFakes.h"
#include "workbench/app/KestrixApp.h"

#include <QApplication>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

namespace {

constexpr int kSeries = 50;
constexpr int kLength = 5000;
constexpr int kDocuments = 20;
constexpr int kRuns = 3;

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

struct Quiet : ScreenPrompts {
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons) override {
    std::fprintf(stderr, "message: %s\n", text.c_str());
    return MessageAnswer::Ok;
  }
  void* OwnerWindow() override { return nullptr; }
};

// The input model of the top model's input series i.
std::uint64_t InputModelId(KShellModel& top, int i) {
  return top.GetInput(i)->GetReference()->GetForecastsModel()->GetId();
}

// The file: the generated series, then a layout of kDocuments documents saved through the shell.
bool MakeFile(KestrixApp& app, const std::string& path) {
  {
    KShellModel model;
    if (!AddGeneratedSeries(model, kSeries, kLength) || !model.SaveFile(path.c_str())) return false;
  }
  ClearObjects();
  if (!app.OpenDocumentFile(path.c_str())) return false;
  KShellModel& top = *app.TopModel();
  for (int i = 0; static_cast<int>(app.Documents().size()) < kDocuments; ++i)
    app.AddDocument(1 + i % 5, InputModelId(top, i));
  return app.SaveShell(path.c_str()) && app.CloseShell();
}

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication application(argc, argv);
  const auto folder = std::filesystem::temp_directory_path() / ("bench_kestrix_open." + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  setenv("NV_REGISTRY_PATH", (folder / "registry.db").c_str(), 1);
  const std::string path = (folder / "model.kmf").string();

  KestrixApp app((folder / "program").string());  // no data drivers: the file alone is measured
  Quiet quiet;
  FakePrompts prompts;
  app.SetMessages(&quiet);
  app.SetShellPrompts(&prompts);
  if (!app.InitInstance({"Kestrix", "/Automation"}) || !app.CloseShell() || !MakeFile(app, path)) {
    std::fprintf(stderr, "could not make the model file\n");
    return 1;
  }

  double shell = 1e9, engine = 1e9;
  std::size_t documents = 0;
  for (int run = 0; run < kRuns; ++run) {
    auto start = std::chrono::steady_clock::now();
    const bool ok = app.OpenDocumentFile(path.c_str()) && app.SaveShell(path.c_str());
    shell = std::min(shell, Seconds(start));
    documents = app.Documents().size();
    app.CloseShell();
    if (!ok) std::fprintf(stderr, "workbench open or save failed\n");

    start = std::chrono::steady_clock::now();
    {
      KShellModel model;
      if (!model.LoadFile(path.c_str()) || !model.SaveFile(path.c_str())) std::fprintf(stderr, "engine failed\n");
    }
    ClearObjects();
    engine = std::min(engine, Seconds(start));
  }
  std::printf("model file %dx%d, layout of %zu documents, best of %d\n", kSeries, kLength, documents, kRuns);
  std::printf("workbench LoadShell+SaveShell %.3f s, engine LoadFile+SaveFile %.3f s, ratio %.2f (aim: at most 1.20)\n",
              shell, engine, shell / engine);
  app.ExitInstance();
  std::filesystem::remove_all(folder);
  return 0;
}
