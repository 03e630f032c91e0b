// Second process of the end-to-end test: opens a saved model file, updates the shell model and
// prints every forecast of its outputs, one number a line. Exit status 0 on success.
#include <cstdio>

#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ShellTestSeries.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <model file>\n", argv[0]);
    return 2;
  }
  auto* model = new KShellModel();
  if (!model->LoadFile(argv[1])) return 1;
  if (!model->Update()) return 1;
  for (double value : AllForecasts(*model)) std::printf("%.17g\n", value);
  ClearObjects();
  return 0;
}
