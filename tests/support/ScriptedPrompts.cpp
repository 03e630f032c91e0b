/*
 * Connects the data manager's prompt callbacks to a ScriptedPrompts object. The object passes
 * itself as the provider's context, and each callback casts it back, logs the question, then takes
 * the next scripted answer. Text, choice and path prompts share one answer queue, login prompts
 * use their own, and notices are only logged.
 */
#include "tests/support/ScriptedPrompts.h"

#include "libs/dtmgr/NvPrompts.h"

#include <cstdio>

namespace nvtest {
namespace {

ScriptedPrompts* Script(void* context) { return static_cast<ScriptedPrompts*>(context); }

// Logs the question first. When no answer is left it returns 0 (cancelled) and leaves the buffer
// untouched. Otherwise it copies the front answer, cut to size - 1 characters, and returns 1: with
// size 4, "abcdef" becomes "abc".
int Reply(ScriptedPrompts* script, const std::string& kind, const char* caption, std::string prompt, char* buffer,
          int size) {
  script->questions.push_back({kind, caption ? caption : "", std::move(prompt), buffer});
  if (script->answers.empty()) return 0;
  std::snprintf(buffer, static_cast<size_t>(size), "%s", script->answers.front().c_str());
  script->answers.pop_front();
  return 1;
}

int ChooseName(void* context, void*, const char* caption, const char* const* names, int count, char* choice, int size) {
  std::string offered;
  // The offered names are joined with commas, so {"A", "B"} gives "A,B", and that string is logged
  // as the prompt.
  for (int i = 0; i < count; ++i) offered += (i ? "," : "") + std::string(names[i]);
  return Reply(Script(context), "choice", caption, offered, choice, size);
}

int OpenPath(void* context, void*, const char* caption, const char* filter, int form, char* path, int size) {
  // Any form other than a folder or a new file is logged as "path".
  const char* kind = form == NV_PATH_FOLDER ? "folder" : form == NV_PATH_NEW_FILE ? "new path" : "path";
  return Reply(Script(context), kind, caption, filter ? filter : "", path, size);
}

int GetString(void* context, void*, const char* caption, const char* prompt, char* text, int size) {
  return Reply(Script(context), "string", caption, prompt ? prompt : "", text, size);
}

int GetLogin(void* context, void*, const char* caption, const char* prompt, const char*, const char*, char* user,
             int userSize, char* password, int passwordSize) {
  ScriptedPrompts* script = Script(context);
  // The user buffer's text on entry is logged, and each scripted login fills both the user and the
  // password.
  script->questions.push_back({"login", caption ? caption : "", prompt ? prompt : "", user});
  if (script->logins.empty()) return 0;
  std::snprintf(user, static_cast<size_t>(userSize), "%s", script->logins.front().first.c_str());
  std::snprintf(password, static_cast<size_t>(passwordSize), "%s", script->logins.front().second.c_str());
  script->logins.pop_front();
  return 1;
}

void Notice(void* context, void*, const char* caption, const char* text) {
  Script(context)->questions.push_back({"notice", caption ? caption : "", text, ""});
}

}  // namespace

ScriptedPrompts::ScriptedPrompts() {
  const NvPromptProvider provider{this, ChooseName, OpenPath, GetString, GetLogin, Notice};
  NvSetPromptProvider(&provider);
}

ScriptedPrompts::~ScriptedPrompts() { NvSetPromptProvider(nullptr); }

}  // namespace nvtest
