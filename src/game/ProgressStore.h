// The game's view of its progress store "tsl": the keys it uses and reads that survive a damaged save.
#pragma once

#include "game/GameTypes.h"
#include "storage/CloudLogStorage2.h"
#include "storage/Storage2.h"

#include <cstdint>
#include <set>
#include <string>

namespace grove {

// Reads never fail on the kind of a stored value: files and cloud copies come from outside, and one bad
// value must not make every launch fail. A value of the wrong kind reads as the default (with a log line).
// The warning is given once per key for the life of this view, so a damaged value read every frame does not
// flood the log. The store is owned by the services facade's registry and outlives this view.
//
// Over the cloud progress store the total is also kept in the item log TOTAL_SCORE_ITEM, so that points
// scored on two devices add up when their copies merge; "ts" stays the readable value (older files and
// grovectl read it). Before every save the change of "ts" since the last save becomes one record of the log;
// a merge puts the merged log's value, plus what this device scored since its last save, back into "ts", never
// less than the device's total before the merge.
// A log is started with the base record (0, old total), so two devices upgrading the same old save share
// the base and the old total is not counted twice.
class ProgressStore {
public:
    static constexpr std::int32_t TOTAL_SCORE_ITEM = 0;
    static constexpr const char* PREF_TOTAL_SCORE = "ts";
    static constexpr const char* PREF_BEST_RUN = "bs";
    static constexpr const char* PREF_SAW_RAGE = "srag";
    static constexpr const char* PREF_CHAR = "c";
    static constexpr const char* PREF_CHAR_UNLOCKED_BASE = "cub_";
    static constexpr const char* PREF_CHAR_ADS_BASE = "cab_";
    static constexpr const char* PREF_CHAR_SEEN_BASE = "csb_";
    static constexpr const char* PREF_SOUNDS = "snd";
    static constexpr const char* PREF_NOTIFICATIONS = "notf";

    explicit ProgressStore(Storage2& store) : store_(store) {}
    // Hooks into the store's loads and saves until destroyed.
    explicit ProgressStore(CloudLogStorage2& store);
    ~ProgressStore();
    ProgressStore(const ProgressStore&) = delete;
    ProgressStore& operator=(const ProgressStore&) = delete;

    // Base followed by the character's number in decimal ("cub_3").
    static std::string getCharKey(Character character, const std::string& base);

    std::int64_t getLong(const std::string& key, std::int64_t defaultValue) const;
    std::int32_t getInt(const std::string& key, std::int32_t defaultValue) const;
    bool getBool(const std::string& key, bool defaultValue) const;

    // "c": a stored value outside Character1..Character6 (None included) reads as Character1.
    Character getCurrentCharacter() const;
    std::int64_t getTotalScore() const { return getLong(PREF_TOTAL_SCORE, 0); }

    void set(const std::string& key, const Storage2::Value& value) { store_.set(key, value); }
    void setTimedValue(const std::string& key, const Storage2::Value& value) { store_.setTimedValue(key, value); }
    void commit() { store_.commit(); }

    Storage2& storage() const { return store_; }

    // Merges another copy's plain keys into the store (its item logs are already merged: the cloud progress
    // store's conflict callback) and brings "ts" in step with the merged total.
    void mergeCopy(Storage2::Dict& other);

private:
    template <class T> T read(const std::string& key, T defaultValue, const char* kind) const;
    std::int64_t loggedTotal() const;
    void onDataLoaded();
    void recordTotal();

    Storage2& store_;
    CloudLogStorage2* log_ = nullptr;
    // The total as the log holds it, before a merge changes the log: "ts" minus this is what this device
    // scored since its last save.
    std::int64_t recorded_ = 0;
    mutable std::set<std::string> warned_;
};

} // namespace grove
