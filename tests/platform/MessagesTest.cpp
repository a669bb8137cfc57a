/*
 * Checks which messages a gathering holds back and which reach the installed sink. A gathering
 * catches what its own thread shows while it lives, and Take hands that over and empties it.
 * Whatever is left at its end goes to the gathering around it or, without one, to the sink.
 */
#include "platform/Messages.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace gem {

namespace {

class Recorder : public MessageSink {
public:
  // The sink is installed by address, so the destructor must uninstall it before the object goes.
  Recorder() { InstallMessageSink(this); }
  ~Recorder() override { InstallMessageSink(nullptr); }
  void Show(std::string_view text, MessageIcon) override { shown.emplace_back(text); }
  std::vector<std::string> shown;
};

std::vector<std::string> Texts(const std::vector<GatheredMessage>& messages) {
  std::vector<std::string> texts;
  texts.reserve(messages.size());
  for (const GatheredMessage& m : messages) texts.push_back(m.text);
  return texts;
}

TEST(MessageGathering, KeepsTheMessagesOfItsThreadUntilTheyAreTaken) {
  Recorder sink;
  std::vector<GatheredMessage> taken;
  {
    MessageGathering gathering;
    ShowMessage("first", MessageIcon::kExclamation);
    ShowMessage("second", MessageIcon::kStop);
    // Joining first means the worker has finished with the sink's vector before it is read.
    std::thread([] { ShowMessage("from a worker"); }).join();
    EXPECT_EQ(sink.shown, std::vector<std::string>{"from a worker"});
    taken = gathering.Take();
    EXPECT_TRUE(gathering.Take().empty());
  }
  EXPECT_EQ(Texts(taken), (std::vector<std::string>{"first", "second"}));
  EXPECT_EQ(taken[0].icon, MessageIcon::kExclamation);
  EXPECT_EQ(taken[1].icon, MessageIcon::kStop);
  EXPECT_EQ(sink.shown, std::vector<std::string>{"from a worker"});
  ShowMessage("after");
  EXPECT_EQ(sink.shown, (std::vector<std::string>{"from a worker", "after"}));
}

TEST(MessageGathering, WhatIsNotTakenIsShownWhenItEnds) {
  Recorder sink;
  std::vector<GatheredMessage> outerTaken;
  {
    MessageGathering outer;
    ShowMessage("to the outer");
    {
      MessageGathering inner;
      ShowMessage("left in the inner");
    }
    outerTaken = outer.Take();
    // Shown after the Take, so it is still held when the scope closes and passes to the sink.
    ShowMessage("left in the outer");
  }
  EXPECT_EQ(Texts(outerTaken), (std::vector<std::string>{"to the outer", "left in the inner"}));
  EXPECT_EQ(sink.shown, std::vector<std::string>{"left in the outer"});
}

}  // namespace

}  // namespace gem
