/*
 * Checks which released targets the pool keeps once its budget is full. All five are acquired
 * before the first is released, so they are distinct, and they are told apart by address.
 */
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "RenderFixture.h"
#include "stage/render/Target.h"

namespace stage::test {
namespace {

// 4 MiB each: four fill the pool's budget.
constexpr int kSide = 1024;

TEST(TargetPool, KeepsTheMostRecentlyReleasedWithinItsBudget) {
    ASSERT_TRUE(sharedContext());
    TargetPool pool;
    std::vector<std::unique_ptr<Target>> held;
    for (int i = 0; i < 5; ++i) held.push_back(pool.acquire(kSide, kSide));
    std::set<const Target*> recent;
    for (size_t i = 0; i < held.size(); ++i) {
        ASSERT_TRUE(held[i]);
        // Noted before the move empties the pointer. Target 0 is left out, as 20 MiB against a
        // budget of 16 drops one.
        if (i > 0) recent.insert(held[i].get());
        pool.release(std::move(held[i]));
    }
    EXPECT_EQ(pool.keptBytes(), TargetPool::kKeptBytes);

    std::set<const Target*> reused;
    std::vector<std::unique_ptr<Target>> again;
    for (int i = 0; i < 4; ++i) {
        again.push_back(pool.acquire(kSide, kSide));
        reused.insert(again.back().get());
    }
    EXPECT_EQ(reused, recent) << "the first released went first";
    EXPECT_EQ(pool.keptBytes(), 0u);

    // One target above the whole budget is not kept at all.
    pool.release(pool.acquire(2 * kSide, 2 * kSide + 1));
    // 2048 by 2049 at four bytes a pixel is 8 KiB over the 16 MiB budget.
    EXPECT_EQ(pool.keptBytes(), 0u);
}

}  // namespace
}  // namespace stage::test
