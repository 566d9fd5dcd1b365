/*
 * Decides whether the device has a network by walking the system's interface list and testing each
 * entry with interfaceCountsAsUp(). The first match ends the search, and a failed query counts as
 * no network.
 */
#include "stage/net/NetworkInterfaces.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>

#include <memory>

namespace stage {
namespace {

struct IfaddrsDeleter {
    void operator()(ifaddrs* list) const { freeifaddrs(list); }
};

// getifaddrs leaves the address null for some interfaces, so it is tested before reading the
// family.
int familyOf(const ifaddrs& entry) { return entry.ifa_addr != nullptr ? entry.ifa_addr->sa_family : AF_UNSPEC; }

}  // namespace

bool interfaceCountsAsUp(unsigned flags, int addressFamily, bool includeLoopback) {
    const bool upAndRunning = (flags & IFF_UP) != 0 && (flags & IFF_RUNNING) != 0;
    const bool allowed = includeLoopback || (flags & IFF_LOOPBACK) == 0;
    // One interface can have several entries, and those of other families, such as link-layer
    // ones, do not count.
    const bool hasIpAddress = addressFamily == AF_INET || addressFamily == AF_INET6;
    return upAndRunning && allowed && hasIpAddress;
}

bool SystemNetworkInterfaces::isAnyInterfaceUp(bool includeLoopback) const {
    ifaddrs* raw = nullptr;
    if (getifaddrs(&raw) != 0) return false;
    const std::unique_ptr<ifaddrs, IfaddrsDeleter> list(raw);
    for (const ifaddrs* entry = list.get(); entry != nullptr; entry = entry->ifa_next) {
        if (interfaceCountsAsUp(entry->ifa_flags, familyOf(*entry), includeLoopback)) return true;
    }
    return false;
}

}  // namespace stage
