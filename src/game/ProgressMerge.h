// How a cloud copy of the progress is merged into the local one, key by key.
#pragma once

#include "storage/Storage2.h"

#include <exception>
#include <string>

namespace grove {

enum class ProgressMergeKind {
    // Settings: the later setting wins ("snd", "notf").
    Timed,
    // Progress (total, character flags and counters): the incoming value only fills a gap. The cloud store's
    // total is its item log's (ProgressStore::mergeCopy).
    FillMissing,
    // The best run: the larger of the two.
    Larger,
    // The time stamp of a timed setting: merged with its setting, never on its own, so the result does not
    // depend on the order of keys in the copy.
    Stamp
};

ProgressMergeKind progressMergeKind(const std::string& key);

// A key whose merge failed on a value of the wrong kind: logged (not the value, which comes from outside),
// and the other keys are still merged.
void warnUnmergedKey(const std::string& key);

// Applies the rule to every key of the incoming copy; `store` offers mergeTimedValue(key, copy),
// mergeOther(key, value) and mergeBiggerLong(key, value) (the cloud store, or a stand-in).
template <class Store> void mergeProgressCopy(Store& store, const Storage2::Dict& newData) {
    if (!newData.is_object())
        return;
    for (auto it = newData.begin(); it != newData.end(); ++it) {
        try {
            switch (progressMergeKind(it.key())) {
            case ProgressMergeKind::Timed:
                store.mergeTimedValue(it.key(), newData);
                break;
            case ProgressMergeKind::FillMissing:
                store.mergeOther(it.key(), it.value());
                break;
            case ProgressMergeKind::Larger:
                store.mergeBiggerLong(it.key(), it.value());
                break;
            case ProgressMergeKind::Stamp:
                break;
            }
        } catch (const std::exception&) {
            warnUnmergedKey(it.key());
        }
    }
}

} // namespace grove
