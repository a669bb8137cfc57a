#include "app/CommandMap.h"

namespace gem {

void CommandMap::On(int first, int last, Handler handler) {
  handlers_.push_back({first, last, std::move(handler)});
}

void CommandMap::OnUpdate(int first, int last, UpdateHandler handler) {
  updaters_.push_back({first, last, std::move(handler)});
}

template <class Fn>
const Fn* CommandMap::Find(const std::vector<Entry<Fn>>& entries, int id) {
  for (const Entry<Fn>& entry : entries) {
    if (id >= entry.first && id <= entry.last) return &entry.fn;
  }
  return nullptr;
}

bool CommandMap::HasCommand(int id) const { return Find(handlers_, id) != nullptr; }

bool CommandMap::OnCommand(int id) {
  const Handler* handler = Find(handlers_, id);
  if (!handler) return false;
  // A copy: the handler may replace the object that holds this map (a view
  // switch destroys the old view).
  const Handler run = *handler;
  run(id);
  return true;
}

bool CommandMap::OnUpdateCommand(int id, CommandState& state) {
  const UpdateHandler* updater = Find(updaters_, id);
  if (!updater) return false;
  (*updater)(id, state);
  return true;
}

}  // namespace gem
