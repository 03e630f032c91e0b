#include "NvDialog.h"

#include "NvDtMgr.h"

int GetStringDlg(void* owner, const char* caption, const char* prompt, char* text, int size) {
  return NvPromptString(owner, caption, prompt, text, size);
}

int GetPasswordDlg(void* owner, const char* caption, const char* prompt, char* text, int size) {
  return NvPromptPassword(owner, caption, prompt, text, size);
}
