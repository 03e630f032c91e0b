// Commands by number: a target keeps a handler and an optional enable/check rule per command id.
// The shell hands a command along a chain of targets (view, document, frame, application); the
// first target with a handler for the id takes it.
#pragma once

#include "libs/kshell/KShellApi.h"

#include <functional>
#include <map>

// The state of a command's menu entry or button, filled by the update rule.
struct VCmdUI {
  bool enabled = true;
  bool checked = false;
};

class KSHELL_API VCmdTarget {
 public:
  using Action = std::function<void()>;
  using Update = std::function<void(VCmdUI&)>;

  virtual ~VCmdTarget();

  // Registers the handler of id (replacing an earlier one); without update the command is enabled.
  void OnCommand(int id, Action action, Update update = {});

  // Runs the handler of id; false when this target has none.
  virtual bool OnCmdMsg(int id);
  // Fills ui from the rule of id; false when this target has no handler for id.
  virtual bool OnUpdateCmdUI(int id, VCmdUI& ui);

 private:
  struct Handler {
    Action action;
    Update update;
  };
  std::map<int, Handler> handlers_;
};
