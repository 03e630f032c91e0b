// The prompt provider registered by the host program. Each prompt works on a copy of the caller's
// buffer, so that a cancel leaves it untouched and an answer is always terminated and bounded.
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "drivers/framework/core/NvExportGuard.h"
#include "libs/dtmgr/NvPrompts.h"

namespace {

NvPromptProvider g_provider{};
bool g_held = false;

// The provider the prompts reach: none while prompts are held.
const NvPromptProvider& Provider() {
  static const NvPromptProvider none{};
  return g_held ? none : g_provider;
}

// A working copy of a caller's buffer (size bytes, holding the initial text), so that a cancel
// leaves the buffer untouched and an answer is always terminated.
std::string WorkingCopy(const char* buffer, int size) {
  std::string work(buffer, strnlen(buffer, static_cast<size_t>(size - 1)));
  work.resize(static_cast<size_t>(size), '\0');
  return work;
}

// Runs ask on a working copy of buffer and copies the answer back when the user confirmed it and
// accept agrees.
template <class Ask, class Accept>
int Prompt(char* buffer, int size, Ask&& ask, Accept&& accept) {
  if (!buffer || size < 1) return 0;
  return NvGuard(0, [&] {
    std::string work = WorkingCopy(buffer, size);
    if (!ask(work.data(), size)) return 0;
    work.back() = '\0';
    if (!accept(work.c_str())) return 0;
    return NvCopyName(buffer, size, work.c_str());
  });
}

constexpr auto kAnyAnswer = [](const char*) { return true; };

}  // namespace

void NvSetPromptProvider(const NvPromptProvider* provider) { g_provider = provider ? *provider : NvPromptProvider{}; }

int NvHoldPrompts(int hold) { return std::exchange(g_held, hold != 0); }

int NvPromptChooseName(void* owner, const char* caption, const char* const* names, int count, char* choice, int size) {
  const NvPromptProvider& provider = Provider();
  if (!provider.chooseName || !names || count < 1) return 0;
  // Only a name of the list is an answer.
  auto listed = [&](const char* answer) {
    for (int i = 0; i < count; ++i)
      if (names[i] && std::string_view(names[i]) == answer) return true;
    return false;
  };
  return Prompt(
      choice, size,
      [&](char* work, int n) { return provider.chooseName(provider.context, owner, caption, names, count, work, n); },
      listed);
}

int NvPromptOpenPath(void* owner, const char* caption, const char* filter, int form, char* path, int size) {
  const NvPromptProvider& provider = Provider();
  if (!provider.openPath) return 0;
  return Prompt(
      path, size,
      [&](char* work, int n) { return provider.openPath(provider.context, owner, caption, filter, form, work, n); },
      kAnyAnswer);
}

int NvPromptString(void* owner, const char* caption, const char* prompt, char* text, int size) {
  const NvPromptProvider& provider = Provider();
  if (!provider.getString) return 0;
  return Prompt(
      text, size,
      [&](char* work, int n) { return provider.getString(provider.context, owner, caption, prompt, work, n); },
      kAnyAnswer);
}

int NvPromptLogin(void* owner, const char* caption, const char* prompt, const char* userLabel,
                  const char* passwordLabel, char* user, int userSize, char* password, int passwordSize) {
  const NvPromptProvider& provider = Provider();
  if (!provider.getLogin || !user || userSize < 1 || !password || passwordSize < 1) return 0;
  return NvGuard(0, [&] {
    std::string userWork = WorkingCopy(user, userSize), passwordWork = WorkingCopy(password, passwordSize);
    if (!provider.getLogin(provider.context, owner, caption, prompt, userLabel, passwordLabel, userWork.data(),
                           userSize, passwordWork.data(), passwordSize))
      return 0;
    userWork.back() = passwordWork.back() = '\0';
    NvCopyName(user, userSize, userWork.c_str());
    NvCopyName(password, passwordSize, passwordWork.c_str());
    return 1;
  });
}

void NvPromptNotice(void* owner, const char* caption, const char* text) {
  const NvPromptProvider& provider = Provider();
  if (!provider.notice || !text) return;
  NvGuard(0, [&] {
    provider.notice(provider.context, owner, caption, text);
    return 0;
  });
}
