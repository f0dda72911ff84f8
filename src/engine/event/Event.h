// Typed multicast events: listeners are called in subscription order on a snapshot taken when raised.
#pragma once

#include "engine/event/Subscription.h"
#include "engine/guard/Guard.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {

// Rules while an event is being raised (main thread only):
// - the listeners called are those subscribed when raise() began; one subscribed during the raise is
//   first called by the next raise;
// - a listener removed during the raise (by itself or another) is not called afterwards in that raise;
// - a listener bound to an owner (anything with bool alive() const, e.g. ObjectHandle) is skipped once its
//   owner is dead and dropped from the list;
// - every call is guarded: a listener that throws is logged and the others are still called;
// - nested raises of the same event are allowed and follow the same rules.
template <class... Args> class Event {
public:
    using Listener = std::function<void(Args...)>;

    explicit Event(std::string name = "event") : list_(std::make_shared<List>(std::move(name))) {}
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    Subscription subscribe(Listener fn) { return add(std::move(fn), {}); }

    // The listener is called only while owner.alive(); a dead owner's listener is removed.
    template <class Owner> Subscription subscribe(const Owner& owner, Listener fn) {
        return add(std::move(fn), [owner] { return owner.alive(); });
    }

    void unsubscribe(const Subscription& s) { list_->remove(s.id()); }

    void raise(Args... args) const {
        // The snapshot keeps every listener alive even if it is removed while running. Snapshot lists are kept
        // by the event, one per level of nested raising, so that raising allocates nothing once they have grown.
        Snapshot taken(list_);
        const std::vector<std::shared_ptr<Entry>>& snapshot = taken.entries;
        bool sawDead = false;
        for (const auto& entry : snapshot) {
            if (entry->removed)
                continue;
            if (entry->alive && !entry->alive()) {
                entry->removed = true;
                sawDead = true;
                continue;
            }
            guardedCall(taken.list->name, [&] { entry->fn(args...); });
        }
        if (sawDead)
            taken.list->purge();
    }
    void operator()(Args... args) const { raise(std::forward<Args>(args)...); }

    std::size_t listenerCount() const {
        return static_cast<std::size_t>(std::count_if(list_->entries.begin(), list_->entries.end(), [](const auto& e) {
            return !e->removed && (!e->alive || e->alive());
        }));
    }
    void clear() {
        for (auto& e : list_->entries)
            e->removed = true;
        list_->entries.clear();
    }

private:
    struct Entry {
        std::uint64_t id;
        Listener fn;
        std::function<bool()> alive;
        bool removed = false;
    };
    static constexpr std::size_t MAX_SPARE_ENTRIES = 64;
    struct List final : detail::ListenerList {
        explicit List(std::string n) : name(std::move(n)) {}
        std::string name;
        std::vector<std::shared_ptr<Entry>> entries;
        std::deque<std::vector<std::shared_ptr<Entry>>> snapshots;
        // Entries of removed listeners that no snapshot holds, cleared, for the next subscriptions: objects that
        // follow an event while enabled (pooled ones, again and again) allocate nothing for it once warm.
        std::vector<std::shared_ptr<Entry>> spares;
        std::size_t snapshotsInUse = 0;
        std::uint64_t nextId = 1;
        void remove(std::uint64_t id) override {
            for (auto it = entries.begin(); it != entries.end(); ++it) {
                if ((*it)->id == id) {
                    (*it)->removed = true;
                    std::shared_ptr<Entry> gone = std::move(*it);
                    entries.erase(it);
                    recycle(std::move(gone));
                    return;
                }
            }
        }
        bool contains(std::uint64_t id) const override {
            return std::any_of(entries.begin(), entries.end(), [id](const auto& e) { return e->id == id; });
        }
        // After the entry left the list: its captures may unsubscribe others from this list when released.
        void recycle(std::shared_ptr<Entry> e) {
            if (e.use_count() != 1 || spares.size() >= MAX_SPARE_ENTRIES)
                return;
            e->fn = nullptr;
            e->alive = nullptr;
            if (spares.size() < MAX_SPARE_ENTRIES)
                spares.push_back(std::move(e));
        }
        void purge() {
            std::erase_if(entries, [](const auto& e) { return e->removed; });
        }
    };

    // A copy of the list's entries in one of its kept snapshot lists, released (and emptied) at scope end.
    struct Snapshot {
        // Holds the list too: a listener may destroy the event itself.
        explicit Snapshot(const std::shared_ptr<List>& l) : list(l), entries(take(*l)) {}
        ~Snapshot() {
            // A listener removed during the raise is held only here now; its entry can serve the next one.
            for (auto& e : entries)
                if (e->removed && e.use_count() == 1)
                    list->recycle(std::move(e));
            entries.clear();
            --list->snapshotsInUse;
        }
        Snapshot(const Snapshot&) = delete;
        Snapshot& operator=(const Snapshot&) = delete;
        static std::vector<std::shared_ptr<Entry>>& take(List& l) {
            if (l.snapshotsInUse == l.snapshots.size())
                l.snapshots.emplace_back();
            auto& s = l.snapshots[l.snapshotsInUse++];
            s = l.entries;
            return s;
        }
        std::shared_ptr<List> list;
        std::vector<std::shared_ptr<Entry>>& entries;
    };

    Subscription add(Listener fn, std::function<bool()> alive) {
        if (!fn)
            return {};
        std::shared_ptr<Entry> entry;
        if (list_->spares.empty()) {
            entry = std::make_shared<Entry>(Entry{list_->nextId++, std::move(fn), std::move(alive)});
        } else {
            entry = std::move(list_->spares.back());
            list_->spares.pop_back();
            *entry = Entry{list_->nextId++, std::move(fn), std::move(alive)};
        }
        list_->entries.push_back(entry);
        return Subscription(list_, entry->id);
    }

    std::shared_ptr<List> list_;
};

} // namespace engine
