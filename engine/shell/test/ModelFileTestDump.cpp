// Opens a model file and prints every value of its model tree (see ModelTreeTestDump.h): tests run it as
// a second process to see what a saved file gives a program that starts afresh.
//
// Usage: model_file_test_dump FILE     exit status 1, with the reason, when the file does not load
#include <cstdio>

#include "engine/core/KEngineCore.h"
#include "engine/shell/KShellModel.h"
#include "engine/test/ModelTreeTestDump.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: model_file_test_dump FILE\n");
    return 2;
  }
  auto* model = new KShellModel();
  const bool loaded = model->LoadFile(argv[1]);
  if (loaded)
    std::fputs(DumpModelTree(*model).c_str(), stdout);
  else
    std::fprintf(stderr, "Cannot load model: %s\n", GetLastErrorText() ? GetLastErrorText() : "");
  ClearObjects();
  return loaded ? 0 : 1;
}
