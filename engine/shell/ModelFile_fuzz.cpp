// Whole model files of arbitrary records (see PackModelFile): each is written into a real model file,
// opened, every page of every model rendered, calculated, updated and saved. Nothing may crash.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/shell/ModelFileExercise.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const std::string path =
      (std::filesystem::temp_directory_path() / ("model_file_fuzz_" + std::to_string(::getpid()) + ".kmf")).string();
  if (UnpackModelFile(data, size, path)) ExerciseModelFile(path);
  return 0;
}
