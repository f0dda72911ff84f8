/*
 * Sorts a progress key by exact match: the two settings are Timed, their time stamp keys are
 * Stamp, and everything else, unknown keys included, is FillMissing.
 */
#include "game/ProgressMerge.h"

#include "game/ProgressStore.h"

namespace grove {

ProgressMergeKind progressMergeKind(const std::string& key) {
    if (key == ProgressStore::PREF_SOUNDS || key == ProgressStore::PREF_NOTIFICATIONS)
        return ProgressMergeKind::Timed;
    if (key == Storage2::timedKey(ProgressStore::PREF_SOUNDS) ||
        key == Storage2::timedKey(ProgressStore::PREF_NOTIFICATIONS))
        return ProgressMergeKind::Stamp;
    return ProgressMergeKind::FillMissing;
}

} // namespace grove
