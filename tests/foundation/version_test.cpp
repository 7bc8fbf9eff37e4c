/*
 * Pins the exact version text, so a version change must update it.
 */
#include <gtest/gtest.h>

#include "foundation/Version.h"

TEST(Version, NamesTheEngine) { EXPECT_STREQ(brim::brim2dVersion(), "brim2d 3.2"); }
