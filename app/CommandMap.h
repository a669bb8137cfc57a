#pragma once
// A command target whose handlers are entered in a table, one entry per
// command or per range of commands: what each target of the shell uses to
// say which commands it takes.

#include <functional>
#include <vector>

#include "app/CommandTarget.h"

namespace gem {

class CommandMap : public CommandTarget {
public:
  using Handler = std::function<void(int id)>;
  using UpdateHandler = std::function<void(int id, CommandState& state)>;

  // Handlers of first..last (a single id when last is omitted). An entry
  // made later for the same id is not reached: the first entry answers.
  void On(int first, Handler handler) { On(first, first, std::move(handler)); }
  void On(int first, int last, Handler handler);
  void OnUpdate(int first, UpdateHandler handler) { OnUpdate(first, first, std::move(handler)); }
  void OnUpdate(int first, int last, UpdateHandler handler);

  bool HasCommand(int id) const override;
  bool OnCommand(int id) override;
  bool OnUpdateCommand(int id, CommandState& state) override;

private:
  template <class Fn>
  struct Entry {
    int first;
    int last;
    Fn fn;
  };
  template <class Fn>
  static const Fn* Find(const std::vector<Entry<Fn>>& entries, int id);

  std::vector<Entry<Handler>> handlers_;
  std::vector<Entry<UpdateHandler>> updaters_;
};

}  // namespace gem
