// Reads any bytes as a QuotesPlus list file.
#include "drivers/quotesplus/QuotesPlusLists.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

// A symbol that is empty or holds a comma or line feed breaks the parser's promise, and the trap
// makes the fuzzer keep that input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (const std::string& symbol : ReadListSymbols(in)) {
    if (symbol.empty() || symbol.find_first_of(",\n") != std::string::npos) __builtin_trap();
  }
  return 0;
}
