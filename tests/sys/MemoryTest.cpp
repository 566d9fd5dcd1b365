/*
 * Checks the count of private memory twice: by parsing fixed text in the kernel's smaps format,
 * and by measuring this process before and after it fills a large block.
 */
#include "stage/sys/Memory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sstream>

TEST(Memory, PrivateMemoryIsTheCleanAndDirtyPrivatePagesOnly) {
    std::istringstream rollup(
        "55d0c0a00000-7ffd3a1ff000 ---p 00000000 00:00 0                          [rollup]\n"
        "Rss:              195276 kB\n"
        "Pss:              120344 kB\n"
        "Shared_Clean:      88112 kB\n"
        "Shared_Dirty:       2004 kB\n"
        "Private_Clean:      4160 kB\n"
        "Private_Dirty:    101000 kB\n"
        "Anonymous:        100900 kB\n");
    // 4160 kB clean plus 101000 kB dirty make 105160 kB. The Rss, Pss, shared and Anonymous lines
    // don't count.
    EXPECT_EQ(stage::privateBytesIn(rollup), int64_t{105160} * 1024);

    std::istringstream twoMappings(
        "Rss: 8 kB\nPrivate_Clean: 4 kB\nPrivate_Dirty: 0 kB\nRss: 12 kB\nPrivate_Clean: 0 kB\nPrivate_Dirty: 12 kB\n");
    // Lines that repeat for several mappings add up: 4 + 0 + 0 + 12 = 16 kB.
    EXPECT_EQ(stage::privateBytesIn(twoMappings), int64_t{16} * 1024);

    // No private line, no number or a unit other than kB gives no value instead of a misleading
    // zero.
    for (const char* bad : {"Rss: 100 kB\n", "Private_Dirty: many kB\n", "Private_Dirty: 12 MB\n"}) {
        std::istringstream text(bad);
        EXPECT_EQ(stage::privateBytesIn(text), std::nullopt) << bad;
    }
}

TEST(Memory, PrivateMemoryGrowsWhenPagesAreTouched) {
    const auto before = stage::privateBytes();
    ASSERT_TRUE(before.has_value());
    EXPECT_GT(*before, 0);
    constexpr size_t kBytes = 64 << 20;
    auto block = std::make_unique<char[]>(kBytes);
    std::memset(block.get(), 1, kBytes);
    const auto after = stage::privateBytes();
    ASSERT_TRUE(after.has_value());
    // Asking for only 32 of the 64 MiB leaves room for other memory released in the meantime.
    EXPECT_GE(*after - *before, static_cast<int64_t>(kBytes / 2));
}
