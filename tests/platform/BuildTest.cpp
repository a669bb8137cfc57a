#include <gtest/gtest.h>

// The build number is compiled in from the project version; the gem-file
// version gates compare stored build numbers with it.
TEST(Build, BuildNumberIsCompiledIn) {
  EXPECT_GE(GEM_BUILD_NUMBER, 1);
}
