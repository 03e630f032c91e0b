// A prompt provider for tests: answers the data manager's prompts from a script, in order, and
// remembers what was asked. A prompt with no answer left is cancelled.
#pragma once

#include <deque>
#include <string>
#include <vector>

namespace nvtest {

class ScriptedPrompts {
 public:
  // Registers itself with the data manager; the destructor removes it. One at a time.
  ScriptedPrompts();
  ~ScriptedPrompts();
  ScriptedPrompts(const ScriptedPrompts&) = delete;
  ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;

  // Answers of the text, name-choice and path prompts (one queue, used in order).
  std::deque<std::string> answers;
  // Answers of the login prompt: user and password.
  std::deque<std::pair<std::string, std::string>> logins;

  struct Question {
    std::string kind;  // "string", "choice", "path", "new path", "folder", "login" or "notice" (told, not asked)
    std::string caption;
    std::string prompt;   // the prompt text; the offered names of a choice, comma-separated; a path's filter
    std::string initial;  // the buffer's text on entry (for a login: the user)
  };
  std::vector<Question> questions;
};

}  // namespace nvtest
