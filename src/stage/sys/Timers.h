#pragma once
// One-shot timers on the frame clock. The frame loop calls fire() once per frame; callbacks run on
// that thread, in order of their due time (ties in order of scheduling). A timer scheduled from
// inside a callback waits for the next fire(), so a zero delay cannot spin one frame forever.

#include <cstdint>
#include <functional>
#include <map>
#include <unordered_map>
#include <utility>

#include "stage/sys/Clock.h"

namespace stage {

class Timers {
public:
    using Id = uint64_t;

    explicit Timers(const Clock& clock) : clock_(clock) {}

    // Due delayMs after the clock's present time. Ids are never 0 and never reused.
    Id schedule(int64_t delayMs, std::function<void()> callback);
    // Unknown and already fired ids are ignored.
    void cancel(Id id);
    // Runs every timer that is due at nowMs and was scheduled before this call.
    void fire(int64_t nowMs);

    size_t pending() const { return byId_.size(); }

private:
    using Key = std::pair<int64_t, Id>;  // due time, then scheduling order
    bool takeNextDue(int64_t nowMs, Id firstNewId, std::function<void()>& callback);

    const Clock& clock_;
    Id nextId_ = 1;
    std::map<Key, std::function<void()>> byDue_;
    std::unordered_map<Id, int64_t> byId_;
};

}  // namespace stage
