/*
 * Stores one handler per command id. OnCmdMsg runs its action and OnUpdateCmdUI fills the entry
 * state from its rule; both return false for an unknown id.
 */
#include "libs/kshell/VCmdTarget.h"

VCmdTarget::~VCmdTarget() = default;

void VCmdTarget::OnCommand(int id, Action action, Update update) {
  handlers_[id] = Handler{std::move(action), std::move(update)};
}

bool VCmdTarget::OnCmdMsg(int id) {
  auto found = handlers_.find(id);
  if (found == handlers_.end()) return false;
  // A copy: the handler may replace itself or destroy this target.
  Action action = found->second.action;
  if (action) action();
  return true;
}

bool VCmdTarget::OnUpdateCmdUI(int id, VCmdUI& ui) {
  auto found = handlers_.find(id);
  if (found == handlers_.end()) return false;
  // Reset first, so a missing rule means enabled and unchecked.
  ui = VCmdUI{};
  if (found->second.update) found->second.update(ui);
  return true;
}
