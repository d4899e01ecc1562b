#include "platform/end_actions.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

struct tend_action {
  const void* owner;
  std::function<void()> action;
};

// Per thread, like the installed platform: a world registers and removes its
// actions on the thread that plays it.
std::vector<tend_action>& end_actions() {
  thread_local std::vector<tend_action> actions;
  return actions;
}

}  // namespace

void add_end_action(const void* owner, std::function<void()> action) {
  remove_end_action(owner);
  end_actions().push_back({owner, std::move(action)});
}

void remove_end_action(const void* owner) {
  auto& actions = end_actions();
  std::erase_if(actions, [owner](const tend_action& a) { return a.owner == owner; });
}

void run_end_actions() {
  // Taken out first: an action may remove itself (or others) while it runs.
  std::vector<tend_action> actions = std::exchange(end_actions(), {});
  for (auto it = actions.rbegin(); it != actions.rend(); ++it)
    if (it->action) it->action();
}
