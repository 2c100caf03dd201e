// Scheduler: per-frame updates and keyed timers, by target (any object address; nodes use
// themselves). Entries may be added or removed from inside a callback: additions run from the
// next frame, removals take effect at once and are purged after the frame's pass.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace gx {

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = 0xffffffffu;
    using Callback = std::function<void(float)>;

    // Calls `callback(dt)` every frame; lower priorities run first, equal ones in the order
    // they were scheduled. Scheduling a target again only changes its paused state.
    void scheduleUpdate(const void* target, Callback callback, int priority, bool paused);
    void unscheduleUpdate(const void* target);
    // Calls `callback(elapsed)` every `interval` seconds (0: every frame) after `delay`, then
    // `repeat` more times (kRepeatForever: until unscheduled). The same key on the same target
    // replaces the earlier timer.
    void schedule(Callback callback, const void* target, float interval, unsigned repeat, float delay, bool paused,
                  const std::string& key);
    void unschedule(const std::string& key, const void* target);
    bool isScheduled(const std::string& key, const void* target) const;
    void unscheduleAllForTarget(const void* target);
    void unscheduleAll();
    void pauseTarget(const void* target);
    void resumeTarget(const void* target);

    // Runs one frame: the updates, then the timers.
    void update(float dt);

private:
    struct UpdateEntry {
        const void* target;
        Callback callback;
        int priority;
        bool paused;
        bool removed = false;
    };
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        bool paused;
        bool removed = false;
        double elapsed = 0;
        unsigned timesExecuted = 0;
        bool delayDone = false;
    };

    void insertUpdate(UpdateEntry entry);
    void mergePending();
    void purgeRemoved();
    void fire(Timer& timer, float dt);

    // Entries live behind pointers so that a callback running from one stays valid while the
    // vectors change.
    std::vector<std::unique_ptr<UpdateEntry>> _updates;
    std::vector<std::unique_ptr<UpdateEntry>> _pendingUpdates;
    std::vector<std::unique_ptr<Timer>> _timers;
    std::vector<std::unique_ptr<Timer>> _pendingTimers;
    bool _updating = false;
};

}  // namespace gx
