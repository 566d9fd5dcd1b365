/*
 * Checks the range, the spread and the repeatability of the generator, using fixed seeds so that
 * each run gives the same result.
 */
#include "stage/sys/Random.h"

#include <gtest/gtest.h>

#include <vector>

using stage::Random;

TEST(Random, DrawsStayInTheHalfOpenUnitRangeAndSpreadOverIt) {
    Random random(7);
    int buckets[10] = {};
    for (int i = 0; i < 100'000; ++i) {
        const double r = random.next();
        ASSERT_GE(r, 0.0);
        ASSERT_LT(r, 1.0);
        ++buckets[static_cast<int>(r * 10)];
    }
    // An even spread puts 10,000 draws in each bucket with a standard deviation of about 95, so
    // 600 is a wide margin.
    for (int count : buckets) EXPECT_NEAR(count, 10'000, 600);
}

TEST(Random, SameSeedGivesSameDrawsAndOtherSeedOthers) {
    auto draws = [](Random random) {
        std::vector<double> values;
        for (int i = 0; i < 20; ++i) values.push_back(random.next());
        return values;
    };
    EXPECT_EQ(draws(Random(42)), draws(Random(42)));
    EXPECT_NE(draws(Random(42)), draws(Random(43)));
}
