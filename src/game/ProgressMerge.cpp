/*
 * Picks the merge rule by exact key name; a key not listed here, such as "cub_3", falls through to
 * FillMissing and so never overwrites a local value.
 */
#include "game/ProgressMerge.h"

#include "game/ProgressStore.h"

#include "engine/log/Log.h"

namespace grove {

ProgressMergeKind progressMergeKind(const std::string& key) {
    if (key == ProgressStore::PREF_SOUNDS || key == ProgressStore::PREF_NOTIFICATIONS)
        return ProgressMergeKind::Timed;
    // Stamps need their own answer: under FillMissing one could be merged without its setting.
    if (key == Storage2::timedKey(ProgressStore::PREF_SOUNDS) ||
        key == Storage2::timedKey(ProgressStore::PREF_NOTIFICATIONS))
        return ProgressMergeKind::Stamp;
    if (key == ProgressStore::PREF_BEST_RUN)
        return ProgressMergeKind::Larger;
    return ProgressMergeKind::FillMissing;
}

void warnUnmergedKey(const std::string& key) {
    engine::Log::warn("GCore", "cloud copy: \"{}\" holds a value of the wrong kind; not merged", key);
}

} // namespace grove
