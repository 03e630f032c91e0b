#include "NvDialog.h"

#include "NvPrompts.h"

int GetStringDlg(void* owner, const char* caption, const char* prompt, char* text, int size) {
  return NvPromptString(owner, caption, prompt, text, size);
}

int GetPasswordDlg(void* owner, const char* caption, const char* prompt, const char* userLabel,
                   const char* passwordLabel, char* user, char* password) {
  return NvPromptLogin(owner, caption, prompt, userLabel, passwordLabel, user, NV_LOGIN_TEXT_SIZE, password,
                       NV_LOGIN_TEXT_SIZE);
}
