/*
 * Keeps pending timers in two tables that must change together: byDue_ orders them by due time and
 * id, and byId_ gives the due time needed to find that key again. schedule fills both, while
 * cancel and takeNextDue empty both.
 */
#include "stage/sys/Timers.h"

namespace stage {

Timers::Id Timers::schedule(int64_t delayMs, std::function<void()> callback) {
    const Id id = nextId_++;
    const int64_t due = clock_.nowMs() + delayMs;
    byDue_.emplace(Key{due, id}, std::move(callback));
    byId_.emplace(id, due);
    return id;
}

void Timers::cancel(Id id) {
    const auto found = byId_.find(id);
    if (found == byId_.end()) return;
    byDue_.erase(Key{found->second, id});
    byId_.erase(found);
}

bool Timers::takeNextDue(int64_t nowMs, Id firstNewId, std::function<void()>& callback) {
    for (auto it = byDue_.begin(); it != byDue_.end() && it->first.first <= nowMs; ++it) {
        // A timer scheduled by a running callback has an id of at least firstNewId. It is stepped
        // over, not waited for, since older timers may sort after it.
        if (it->first.second >= firstNewId) continue;
        // The callback moves out before its entry is erased. The search restarts from the
        // beginning on each call, so no iterator outlives a callback that changes the table.
        callback = std::move(it->second);
        byId_.erase(it->first.second);
        byDue_.erase(it);
        return true;
    }
    return false;
}

void Timers::fire(int64_t nowMs) {
    const Id firstNewId = nextId_;
    std::function<void()> callback;
    // Each timer leaves the table before it runs, so a callback may cancel or schedule freely.
    while (takeNextDue(nowMs, firstNewId, callback)) callback();
}

}  // namespace stage
