#pragma once
// Whether the device has a usable network: an interface that is up and running with an IPv4 or IPv6
// address. The loopback interface is always up, so callers that talk to a remote server leave it out.

namespace stage {

class NetworkInterfaces {
public:
    virtual ~NetworkInterfaces() = default;
    virtual bool isAnyInterfaceUp(bool includeLoopback) const = 0;
};

// The rule for one interface entry: SIOCGIFFLAGS-style flags and its address family (AF_UNSPEC when
// it has no address).
bool interfaceCountsAsUp(unsigned flags, int addressFamily, bool includeLoopback);

// Asks the system (getifaddrs).
class SystemNetworkInterfaces final : public NetworkInterfaces {
public:
    bool isAnyInterfaceUp(bool includeLoopback) const override;
};

}  // namespace stage
