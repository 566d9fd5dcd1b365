#include "stage/sys/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>

TEST(Memory, ResidentSizeGrowsWhenPagesAreTouched) {
    const auto before = stage::residentBytes();
    ASSERT_TRUE(before.has_value());
    EXPECT_GT(*before, 0);
    constexpr size_t kBytes = 64 << 20;
    auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    const auto after = stage::residentBytes();
    ASSERT_TRUE(after.has_value());
    EXPECT_GE(*after - *before, static_cast<int64_t>(kBytes / 2));
}
