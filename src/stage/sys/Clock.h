#pragma once
// Millisecond clocks. The real one counts from its creation on a steady clock; the virtual one only
// moves when told, so headless runs and tests are deterministic.

#include <cstdint>

namespace stage {

class Clock {
public:
    virtual ~Clock() = default;
    virtual int64_t nowMs() const = 0;
};

class RealClock final : public Clock {
public:
    RealClock();
    int64_t nowMs() const override;

private:
    int64_t startNs_;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(int64_t startMs = 0) : nowMs_(startMs) {}
    int64_t nowMs() const override { return nowMs_; }
    void advance(int64_t ms) { nowMs_ += ms; }
    void set(int64_t ms) { nowMs_ = ms; }

private:
    int64_t nowMs_;
};

}  // namespace stage
