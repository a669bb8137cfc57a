/*
 * Checks that numbers are scanned and formatted with a point under a comma locale, and that
 * formatting cuts to the buffer. The fixture changes the locale of the whole process, so it sets
 * "C" again after its test.
 */
#include "platform/CLocaleText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace gem {
namespace {

// Numbers keep the point as decimal separator even when the process runs in
// a locale whose separator is a comma.
class CommaLocale : public ::testing::Test {
protected:
  void SetUp() override {
    // setlocale returns null for a locale that is not installed, so the names are tried until one
    // takes.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "fr_FR.utf8"}) {
      if (std::setlocale(LC_ALL, name)) {
        active_ = true;
        break;
      }
    }
  }
  void TearDown() override { std::setlocale(LC_ALL, "C"); }
  bool active_ = false;
};

TEST_F(CommaLocale, ScanAndFormatUseThePoint) {
  double value = 0;
  int count = 0;
  EXPECT_EQ(ScanCLocale(" 435, 2.4175;", " %d, %lf", &count, &value), 2);
  EXPECT_EQ(count, 435);
  EXPECT_DOUBLE_EQ(value, 2.4175);

  char buffer[32];
  EXPECT_EQ(FormatCLocale(buffer, sizeof buffer, "%8.6f", 2.4175), 8);
  EXPECT_STREQ(buffer, "2.417500");
  EXPECT_EQ(FormatCLocaleString("%.3f|%d", 0.5, 7), "0.500|7");
  if (!active_) GTEST_SKIP() << "no comma-decimal locale installed; checked in the C locale only";
}

TEST(CLocaleText, FormatReportsTheWholeLengthAndCutsToTheBuffer) {
  char buffer[4];
  // Four bytes hold "abc" and the terminator; the result still counts all six characters.
  EXPECT_EQ(FormatCLocale(buffer, sizeof buffer, "%s", "abcdef"), 6);
  EXPECT_STREQ(buffer, "abc");
  EXPECT_EQ(FormatCLocaleString("%s", ""), "");
}

}  // namespace
}  // namespace gem
