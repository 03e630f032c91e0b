// Query strings and links come from pages and form posts: parsing must hold for any bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/html/KStringCGI.h"
#include "engine/html/PageText.h"
#include "engine/html/UrlCode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  KStringCGI query(text);
  for (int i = 0; i < query.Count(); ++i) query.GetInt(query.NameAt(i));
  KStringCGI again(query.Build());
  ParseLinkModelId(text);
  ParseLinkViewId(text);
  UrlDecode(text);
  if (UrlEncode(text).size() + 1 > UrlEncodedLength(text)) __builtin_trap();
  return 0;
}
