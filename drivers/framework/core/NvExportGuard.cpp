/*
 * Copies names into callers' buffers and screens stored names against a driver's length limit.
 */
#include "drivers/framework/core/NvExportGuard.h"

#include "drivers/framework/util/StringUtil.h"

int NvCopyName(char* buffer, int size, const char* text) {
  if (!buffer || size < 1) return 0;
  CopyBounded(buffer, text ? text : "", static_cast<unsigned>(size));
  return text ? 1 : 0;
}

// With limit 8, a 7-byte name passes and an 8-byte name gives null.
const char* NvNameWithin(const std::string* name, int limit) {
  return name && name->size() < std::size_t(limit) ? name->c_str() : nullptr;
}
