// Its own executable: the object counter is process-wide, so only a process
// that has made no engine object yet can show where ids start.
#include <gtest/gtest.h>

#include "foundation/Ref.h"

namespace {
struct Plain : brim::Ref {};
}  // namespace

TEST(RefFirstId, IdsStartAtOneAndCountUpWithoutReuse) {
    auto* first = new Plain();
    auto* second = new Plain();
    EXPECT_EQ(first->_ID, 1u);
    EXPECT_EQ(second->_ID, 2u);
    first->release();
    auto* third = new Plain();
    EXPECT_EQ(third->_ID, 3u);
    second->release();
    third->release();
}
