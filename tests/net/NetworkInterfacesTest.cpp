#include <net/if.h>
#include <sys/socket.h>

#include <gtest/gtest.h>

#include "stage/net/NetworkInterfaces.h"

namespace {

TEST(NetworkInterfaces, InterfaceCountsWhenUpRunningAndAddressedAndLoopbackOnlyWhenIncluded) {
    constexpr unsigned live = IFF_UP | IFF_RUNNING;
    struct Case {
        unsigned flags;
        int family;
        bool includeLoopback;
        bool expected;
    };
    const Case cases[] = {
        {live, AF_INET, false, true},
        {live, AF_INET6, false, true},
        {IFF_UP, AF_INET, false, false},
        {IFF_RUNNING, AF_INET, false, false},
        {live, AF_PACKET, false, false},
        {live, AF_UNSPEC, true, false},
        {live | IFF_LOOPBACK, AF_INET, false, false},
        {live | IFF_LOOPBACK, AF_INET, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(stage::interfaceCountsAsUp(c.flags, c.family, c.includeLoopback), c.expected)
            << "flags " << c.flags << " family " << c.family << " loopback " << c.includeLoopback;
    }
}

TEST(NetworkInterfaces, SystemReportsTheLoopbackInterfaceWhenIncluded) {
    EXPECT_TRUE(stage::SystemNetworkInterfaces().isAnyInterfaceUp(true));
}

}  // namespace
