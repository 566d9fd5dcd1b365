#pragma once
// A network query the test answers: up or down, and whether loopback was asked to count.

#include "stage/net/NetworkInterfaces.h"

class FakeNetwork final : public stage::NetworkInterfaces {
public:
    explicit FakeNetwork(bool isUp = true) : up(isUp) {}
    bool isAnyInterfaceUp(bool includeLoopback) const override {
        askedWithLoopback = includeLoopback;
        return up;
    }
    bool up;
    mutable bool askedWithLoopback = false;
};
