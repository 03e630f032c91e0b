// A small program linked to NvDialog only: it must start without the data manager, and every prompt
// is then cancelled. Prints "cancelled" and exits 0 when both prompts answered 0.
#include "libs/dialog/NvDialog.h"

#include <cstdio>

int main() {
  char text[16] = "", user[NV_LOGIN_TEXT_SIZE] = "", password[NV_LOGIN_TEXT_SIZE] = "";
  const int asked = GetStringDlg(nullptr, "c", "p", text, sizeof text) +
                    GetPasswordDlg(nullptr, "c", "p", "User ID", "Password", user, password);
  std::puts(asked == 0 ? "cancelled" : "answered");
  return asked == 0 ? 0 : 1;
}
