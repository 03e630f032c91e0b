/*
 * Decides whether a new name fits a buffer, logging each refusal.
 */
#include "drivers/access/AccessLimits.h"

#include <cstring>
#include <string>

#include "drivers/access/AccessLog.h"

bool FitsName(const char* name, int size, const char* what) {
  // size counts the terminator: 35 accepts at most 34 bytes, and a null name fails.
  if (name && std::strlen(name) < std::size_t(size)) return true;
  WriteAccessLog(std::string(what) + " refused: longer than " + std::to_string(size - 1) + " bytes");
  return false;
}
