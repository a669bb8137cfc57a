#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/CommandMap.h"
#include "app/CommandRouter.h"

namespace gem {
namespace {

// A target that records what it carried out under its own name.
struct NamedTarget : CommandMap {
  NamedTarget(const char* name, std::vector<std::string>& log) {
    handle = [name, &log](int id) { log.push_back(std::string(name) + ":" + std::to_string(id)); };
  }
  CommandMap::Handler handle;
};

TEST(CommandRouting, TheFirstTargetInRoutingOrderCarriesOutACommand) {
  std::vector<std::string> log;
  NamedTarget view("view", log), document("document", log), frame("frame", log), application("app", log);
  view.On(1, view.handle);
  document.On(1, 2, document.handle);
  frame.On(2, 3, frame.handle);
  application.On(1, 4, application.handle);
  CommandRouter router;
  router.SetTarget(CommandRouter::kViewSlot, &view);
  router.SetTarget(CommandRouter::kDocumentSlot, &document);
  router.SetTarget(CommandRouter::kFrameSlot, &frame);
  router.SetTarget(CommandRouter::kApplicationSlot, &application);

  for (int id : {1, 2, 3, 4, 5}) router.Route(id);
  // The view shadows the document for 1, the document the frame for 2, and
  // nobody takes 5.
  EXPECT_EQ(log, (std::vector<std::string>{"view:1", "document:2", "frame:3", "app:4"}));
  EXPECT_FALSE(router.Route(5));

  // Without a view the document is still reached.
  router.SetTarget(CommandRouter::kViewSlot, nullptr);
  log.clear();
  router.Route(1);
  EXPECT_EQ(log, std::vector<std::string>{"document:1"});
}

TEST(CommandRouting, StatesComeFromTheFirstUpdateHandlerElseFromWhetherAnyoneHandles) {
  CommandMap view, frame;
  view.OnUpdate(10, [](int, CommandState& s) { s.checked = true; });
  frame.On(10, 11, [](int) {});
  frame.OnUpdate(10, 12, [](int, CommandState& s) { s.enabled = false; });
  frame.On(13, [](int) {});
  CommandRouter router;
  router.SetTarget(CommandRouter::kViewSlot, &view);
  router.SetTarget(CommandRouter::kFrameSlot, &frame);

  struct Case {
    int id;
    bool enabled;
    bool checked;
  };
  for (const Case& c : {Case{10, true, true}, Case{11, false, false}, Case{12, false, false},
                        Case{13, true, false}, Case{14, false, false}}) {
    SCOPED_TRACE(c.id);
    const CommandState state = router.Update(c.id);
    EXPECT_EQ(state.enabled, c.enabled);
    EXPECT_EQ(state.checked, c.checked);
  }
}

TEST(CommandRouting, AHandlerMayDestroyTheTargetThatHeldIt) {
  auto* view = new CommandMap;
  CommandRouter router;
  router.SetTarget(CommandRouter::kViewSlot, view);
  int ran = 0;
  // What a view switch does: the old view goes while its map is running.
  view->On(7, [&](int) {
    router.SetTarget(CommandRouter::kViewSlot, nullptr);
    delete view;
    ++ran;
  });
  EXPECT_TRUE(router.Route(7));
  EXPECT_EQ(ran, 1);
}

}  // namespace
}  // namespace gem
