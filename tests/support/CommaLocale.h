#pragma once
// A test fixture whose tests run in a locale with a decimal comma (the
// first installed of de_DE and fr_FR), to show that texts keep their
// numbers in the C locale. Without such a locale the tests run in the C
// locale; Active() says which, so a test can report the skipped half.

#include <gtest/gtest.h>

#include <clocale>

namespace gem {

class CommaLocale : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  bool Active() const { return active_; }

private:
  bool active_ = false;
};

}  // namespace gem
