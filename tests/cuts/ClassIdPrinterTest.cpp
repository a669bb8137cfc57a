/*
 * Checks that gtest prints a ClassId as braced text, which keeps failed comparisons of ids
 * readable.
 */
#include "cuts/ClassId.h"

#include <gtest/gtest.h>

namespace gem {
namespace {

TEST(ValuePrinters, AClassIdPrintsInItsTextForm) {
  EXPECT_EQ(testing::PrintToString(ClassId::FromText("01234567-89AB-CDEF-0123-456789ABCDEF")),
            "{01234567-89AB-CDEF-0123-456789ABCDEF}");
}

}  // namespace
}  // namespace gem
