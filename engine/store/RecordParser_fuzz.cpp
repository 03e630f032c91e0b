// Feeds arbitrary bytes to the record parser; a tree that parses must serialize to bytes that parse again
// into the same tree.
#include "engine/store/KFolder.h"
#include "engine/store/KRecordFormat.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KFolder root;
  const char* bytes = reinterpret_cast<const char*>(data);
  if (ParseRecord(bytes, size, root)) {
    const std::string bytesOut = SerializeRecord(root);
    KFolder reread;
    if (!ParseRecord(bytesOut.data(), bytesOut.size(), reread) || SerializeRecord(reread) != bytesOut) std::abort();
  }
  return 0;
}
