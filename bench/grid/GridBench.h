// What the grid benchmarks share: sheet prompts that answer no and print any notice, and the end
// of a benchmark that cannot go on.
#pragma once

#include "explorer/views/core/DataSheet.h"

#include <cstdio>
#include <cstdlib>
#include <string>

struct NoPrompts : SheetPrompts {
  void Notify(const std::string& text, SheetIcon) override { std::fprintf(stderr, "told: %s\n", text.c_str()); }
  bool Confirm(const std::string&) override { return false; }
  bool Ask(const std::string&) override { return false; }
  void* OwnerWindow() override { return nullptr; }
};

[[noreturn]] inline void Fail(const char* what) {
  std::fprintf(stderr, "%s\n", what);
  std::exit(1);
}
