#include "libs/dialog/NvDialog.h"

#include "libs/dtmgr/NvPrompts.h"

#include <dlfcn.h>

namespace {

// The data manager's prompts, bound when a prompt is first needed, so that a program linked to
// NvDialog starts without the data manager. Only a successful binding is kept: a program that
// loads the data manager later gets its prompts from then on.
struct DataManagerPrompts {
  decltype(&NvPromptString) promptString = nullptr;
  decltype(&NvPromptLogin) promptLogin = nullptr;
};

const DataManagerPrompts& Bind() {
  static DataManagerPrompts bound;
  if (!bound.promptString) {
    // The data manager the process holds already, else the one beside this library (its RUNPATH).
    if (void* module = dlopen("libNvDtMgr.so", RTLD_NOW | RTLD_LOCAL)) {
      bound.promptLogin = reinterpret_cast<decltype(&NvPromptLogin)>(dlsym(module, "NvPromptLogin"));
      bound.promptString = reinterpret_cast<decltype(&NvPromptString)>(dlsym(module, "NvPromptString"));
    }
  }
  return bound;
}

}  // namespace

int GetStringDlg(void* owner, const char* caption, const char* prompt, char* text, int size) {
  const auto promptString = Bind().promptString;
  return promptString ? promptString(owner, caption, prompt, text, size) : 0;
}

int GetPasswordDlg(void* owner, const char* caption, const char* prompt, const char* userLabel,
                   const char* passwordLabel, char* user, char* password) {
  const auto promptLogin = Bind().promptLogin;
  return promptLogin ? promptLogin(owner, caption, prompt, userLabel, passwordLabel, user, NV_LOGIN_TEXT_SIZE, password,
                                   NV_LOGIN_TEXT_SIZE)
                     : 0;
}
