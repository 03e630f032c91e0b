// tnsnames.ora as users and installers leave it: any bytes must read without fault.
#include "COSidHelper.h"

#include <cstddef>
#include <cstdint>
#include <sstream>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  for (const TnsEntry& entry : ReadTnsEntries(in)) {
    TnsValue(entry.text, "HOST");
    TnsValue(entry.text, "SERVICE_NAME");
  }
  return 0;
}
