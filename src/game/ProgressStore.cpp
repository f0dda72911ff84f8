#include "game/ProgressStore.h"

#include "game/ProgressMerge.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <optional>

namespace grove {
namespace {

constexpr const char* kTag = "GCore";

} // namespace

ProgressStore::ProgressStore(CloudLogStorage2& store) : store_(store), log_(&store) {
    store.setOnDataLoadCommitCB([this](Storage2&) { onDataLoaded(); }, [this](Storage2::Dict&) { recordTotal(); });
    if (store.hasData())
        onDataLoaded();
}

ProgressStore::~ProgressStore() {
    if (log_)
        log_->setOnDataLoadCommitCB({}, {});
}

std::int64_t ProgressStore::loggedTotal() const {
    return log_->getItemValue(TOTAL_SCORE_ITEM, 0);
}

void ProgressStore::onDataLoaded() {
    const Storage2::Dict& data = store_.getData();
    std::optional<std::int64_t> stored;
    if (data.contains(PREF_TOTAL_SCORE) && data[PREF_TOTAL_SCORE].is_number())
        stored = Storage2::toLong(data[PREF_TOTAL_SCORE]);
    // An old save: its total becomes the log's base.
    if (!log_->getLog(TOTAL_SCORE_ITEM))
        log_->startLog(TOTAL_SCORE_ITEM, CloudLogStorage2::clampValue(std::max<std::int64_t>(0, stored.value_or(0))));
    recorded_ = loggedTotal();
    // A total below its log (or not a number) is damaged: the log holds every recorded change. One above it
    // was scored by a version that did not keep the log, and is recorded at the next save.
    const bool absent = !data.contains(PREF_TOTAL_SCORE);
    if (stored ? *stored < recorded_ : !absent || recorded_ != 0)
        store_.set(PREF_TOTAL_SCORE, recorded_);
}

void ProgressStore::recordTotal() {
    const std::int32_t total = CloudLogStorage2::clampValue(getTotalScore());
    if (!log_->startLog(TOTAL_SCORE_ITEM, total) && loggedTotal() != total)
        log_->addTransaction(TOTAL_SCORE_ITEM, total);
    recorded_ = total;
}

void ProgressStore::mergeCopy(Storage2::Dict& other) {
    if (!log_)
        return;
    const std::int64_t before = getTotalScore();
    const std::int64_t unrecorded = before - recorded_;
    mergeProgressCopy(*log_, other);
    recorded_ = loggedTotal();
    // Points are never taken away, so a merged total below this device's is a loss: a copy whose log was
    // folded past changes it never received (or a damaged one). The device's total stays and its next save
    // records the difference, which gives the other devices those points back.
    store_.set(PREF_TOTAL_SCORE, std::max(before, recorded_ + unrecorded));
}

// Catches only the wrong-kind error; other exceptions from the store reach the caller.
template <class T> T ProgressStore::read(const std::string& key, T defaultValue, const char* kind) const {
    try {
        return store_.get(key, defaultValue);
    } catch (const InvalidCastError&) {
        // The value itself is not logged: it comes from outside and may be large.
        if (warned_.insert(key).second)
            engine::Log::warn(kTag, "stored \"{}\" is not a {}; reading the default", key, kind);
        return defaultValue;
    }
}

std::string ProgressStore::getCharKey(Character character, const std::string& base) {
    return base + std::to_string(static_cast<int>(character));
}

std::int64_t ProgressStore::getLong(const std::string& key, std::int64_t defaultValue) const {
    return read<std::int64_t>(key, defaultValue, "long");
}

std::int32_t ProgressStore::getInt(const std::string& key, std::int32_t defaultValue) const {
    return read<std::int32_t>(key, defaultValue, "int");
}

bool ProgressStore::getBool(const std::string& key, bool defaultValue) const {
    return read<bool>(key, defaultValue, "bool");
}

Character ProgressStore::getCurrentCharacter() const {
    const std::int32_t value = getInt(PREF_CHAR, static_cast<std::int32_t>(Character::Character1));
    // Checked as a plain number before the cast, so callers never receive a character outside the
    // playable range.
    if (value < static_cast<std::int32_t>(Character::Character1) ||
        value > static_cast<std::int32_t>(Character::Character6)) {
        if (warned_.insert(PREF_CHAR).second)
            engine::Log::warn(kTag, "stored character {} is out of range; reading Character1", value);
        return Character::Character1;
    }
    return static_cast<Character>(value);
}

} // namespace grove
