// Random KFolder trees for the store's tests.
#pragma once

#include "engine/store/KFolder.h"

#include <random>
#include <string>

// Fills folder with up to six children per level (files with random bytes, sub-folders down to depth).
inline void FillRandomTree(KFolder& folder, std::mt19937& random, int depth) {
  const int children = static_cast<int>(random() % 7);
  for (int i = 0; i < children; ++i) {
    const std::string name = "n" + std::to_string(random() % 1000);
    if (depth > 0 && random() % 3 == 0) {
      if (KFolder* sub = folder.CreateFolder(name.c_str())) FillRandomTree(*sub, random, depth - 1);
    } else if (KFile* file = folder.CreateFile(name.c_str())) {
      std::string bytes(random() % 64, '\0');
      for (char& c : bytes) c = static_cast<char>(random());
      if (!bytes.empty()) file->Write(bytes.data(), static_cast<int>(bytes.size()));
    }
  }
}
