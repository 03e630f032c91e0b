/*
 * Answers the current module's file path and folder from nvreg::CurrentModuleFile, copying each
 * into its own static buffer so the returned pointer outlives the temporary string.
 */
#include "common/ModulePath.h"

#include "platform/registry/ModuleFile.h"

#include <climits>
#include <string>

namespace {

// Linux paths reach PATH_MAX; a shorter buffer would cut them silently.
char g_filePath[PATH_MAX];
char g_folder[PATH_MAX];

const char* CopyToBuffer(char* buffer, const std::string& text) {
  const size_t n = text.copy(buffer, PATH_MAX - 1);
  buffer[n] = '\0';
  return buffer;
}

}  // namespace

const char* GetModuleFilePath() { return CopyToBuffer(g_filePath, nvreg::CurrentModuleFile()); }

const char* GetModuleFolder() {
  const std::string file = nvreg::CurrentModuleFile();
  // With no '/' the npos + 1 wraps to 0, giving an empty folder; otherwise the trailing '/' is
  // kept.
  return CopyToBuffer(g_folder, file.substr(0, file.find_last_of('/') + 1));
}
