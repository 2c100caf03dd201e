/*
 * Runs per-frame callbacks and timers from two main lists, each with a pending list beside it.
 * While update() walks the main lists, _updating sends additions to the pending lists, and
 * removals only set a flag, so no entry moves or dies under a running callback. After the pass the
 * flagged entries are erased and the pending ones merged in. Lookups by target search both lists
 * and skip flagged entries, so a removed entry counts as gone before it is erased.
 */
#include "engine/scene/Scheduler.h"

#include <algorithm>

#include "engine/base/Guard.h"

namespace gx {

namespace {

template <class Entry>
Entry* findLive(const std::vector<std::unique_ptr<Entry>>& entries, const void* target) {
    for (const auto& e : entries)
        if (!e->removed && e->target == target) return e.get();
    return nullptr;
}

template <class Entries, class Fn>
void forTarget(Entries& entries, const void* target, Fn fn) {
    for (auto& e : entries)
        if (!e->removed && e->target == target) fn(*e);
}

}  // namespace

void Scheduler::scheduleUpdate(const void* target, Callback callback, int priority, bool paused) {
    // Only a live entry is reused, and it keeps its old callback and priority. To change those,
    // unschedule first: the flagged entry is then passed over and a new one is made.
    if (UpdateEntry* e = findLive(_updates, target)) { e->paused = paused; return; }
    if (UpdateEntry* e = findLive(_pendingUpdates, target)) { e->paused = paused; return; }
    UpdateEntry entry{target, std::move(callback), priority, paused};
    if (_updating)
        _pendingUpdates.push_back(std::make_unique<UpdateEntry>(std::move(entry)));
    else
        insertUpdate(std::move(entry));
}

void Scheduler::insertUpdate(UpdateEntry entry) {
    // upper_bound lands after entries of equal priority, which keeps them in scheduling order:
    // adding priority 0 to 0, 0, 5 inserts at index 2.
    auto pos = std::upper_bound(_updates.begin(), _updates.end(), entry.priority,
                                [](int priority, const auto& e) { return priority < e->priority; });
    _updates.insert(pos, std::make_unique<UpdateEntry>(std::move(entry)));
}

// Only flags the entry, so a callback may unschedule itself; the memory goes at the next purge.
void Scheduler::unscheduleUpdate(const void* target) {
    forTarget(_updates, target, [](UpdateEntry& e) { e.removed = true; });
    forTarget(_pendingUpdates, target, [](UpdateEntry& e) { e.removed = true; });
}

void Scheduler::schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay,
                         bool paused, const std::string& key) {
    // Flags an earlier timer with this key in either list, so at most one live timer exists per
    // target and key. Its elapsed time and call count are not carried over.
    unschedule(key, target);
    auto timer = std::make_unique<Timer>(Timer{target, key, std::move(callback), std::max(0.f, interval),
                                               std::max(0.f, delay), repeat, paused});
    (_updating ? _pendingTimers : _timers).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    auto mark = [&](Timer& t) { if (t.key == key) t.removed = true; };
    forTarget(_timers, target, mark);
    forTarget(_pendingTimers, target, mark);
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    auto live = [&](const auto& list) {
        return std::any_of(list.begin(), list.end(),
                           [&](const auto& t) { return !t->removed && t->target == target && t->key == key; });
    };
    return live(_timers) || live(_pendingTimers);
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    unscheduleUpdate(target);
    auto mark = [](Timer& t) { t.removed = true; };
    forTarget(_timers, target, mark);
    forTarget(_pendingTimers, target, mark);
    // Between frames the entries, and whatever their callbacks captured, are destroyed right here.
    // During a pass that could destroy the callback now running, so update() purges afterwards.
    if (!_updating) purgeRemoved();
}

void Scheduler::unscheduleAll() {
    for (auto* list : {&_updates, &_pendingUpdates})
        for (auto& e : *list) e->removed = true;
    for (auto* list : {&_timers, &_pendingTimers})
        for (auto& t : *list) t->removed = true;
    if (!_updating) purgeRemoved();
}

// Affects only entries that exist now; one scheduled later follows its own paused argument. A
// paused timer keeps its elapsed time, because update() does not call fire() for it.
void Scheduler::pauseTarget(const void* target) {
    forTarget(_updates, target, [](UpdateEntry& e) { e.paused = true; });
    forTarget(_pendingUpdates, target, [](UpdateEntry& e) { e.paused = true; });
    forTarget(_timers, target, [](Timer& t) { t.paused = true; });
    forTarget(_pendingTimers, target, [](Timer& t) { t.paused = true; });
}

void Scheduler::resumeTarget(const void* target) {
    forTarget(_updates, target, [](UpdateEntry& e) { e.paused = false; });
    forTarget(_pendingUpdates, target, [](UpdateEntry& e) { e.paused = false; });
    forTarget(_timers, target, [](Timer& t) { t.paused = false; });
    forTarget(_pendingTimers, target, [](Timer& t) { t.paused = false; });
}

void Scheduler::update(float dt) {
    _updating = true;
    // Index loops: a callback may add entries (to the pending lists) but never erases any.
    for (size_t i = 0; i < _updates.size(); ++i) {
        UpdateEntry& e = *_updates[i];
        if (!e.removed && !e.paused) runGuarded("scheduler", [&] { e.callback(dt); });
    }
    for (size_t i = 0; i < _timers.size(); ++i) {
        Timer& t = *_timers[i];
        if (!t.removed && !t.paused) fire(t, dt);
    }
    _updating = false;
    // Purging comes first so that an entry both added and removed during this pass is dropped
    // before the merge.
    purgeRemoved();
    mergePending();
}

void Scheduler::fire(Timer& t, float dt) {
    t.elapsed += dt;
    if (!t.delayDone) {
        // A tiny tolerance so that a delay of 0.5 s fires on frame 30 at 60 frames a second
        // despite rounding in the sum of the frame times.
        if (t.elapsed + 1e-9 < t.delay) return;
        t.delayDone = true;
        // Time past the delay counts towards the first interval.
        t.elapsed -= t.delay;
        // The end of a positive delay is itself the first call and counts against repeat. With no
        // delay, the first call waits for a full interval instead.
        if (t.delay > 0) {
            ++t.timesExecuted;
            runGuarded("scheduler", [&] { t.callback(static_cast<float>(t.delay)); });
            if (t.repeat != kRepeatForever && t.timesExecuted > t.repeat) t.removed = true;
            return;
        }
    }
    if (t.elapsed + 1e-9 < t.interval) return;
    // A zero interval reports and consumes all the time gathered, so the callback gets the real
    // frame time.
    const double fired = t.interval > 0 ? t.interval : t.elapsed;
    // The remainder carries over: with an interval of 0.5, 0.6 elapsed leaves 0.1. After 1.2 the
    // remainder 0.7 exceeds the interval and is dropped.
    t.elapsed -= fired;
    // At most one call a frame: a long frame does not fire a burst.
    if (t.elapsed > t.interval) t.elapsed = 0;
    ++t.timesExecuted;
    runGuarded("scheduler", [&] { t.callback(static_cast<float>(fired)); });
    // repeat counts the calls after the first, so repeat 2 removes the timer after its third call.
    if (t.repeat != kRepeatForever && t.timesExecuted > t.repeat) t.removed = true;
}

void Scheduler::purgeRemoved() {
    auto gone = [](const auto& e) { return e->removed; };
    std::erase_if(_updates, gone);
    std::erase_if(_pendingUpdates, gone);
    std::erase_if(_timers, gone);
    std::erase_if(_pendingTimers, gone);
}

void Scheduler::mergePending() {
    auto updates = std::move(_pendingUpdates);
    _pendingUpdates.clear();
    // Updates are inserted by priority one at a time; timers have no priority and are simply
    // appended.
    for (auto& e : updates) insertUpdate(std::move(*e));
    for (auto& t : _pendingTimers) _timers.push_back(std::move(t));
    _pendingTimers.clear();
}

}  // namespace gx
