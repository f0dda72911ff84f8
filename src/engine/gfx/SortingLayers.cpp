/*
 * Looks a name up before appending it, so names stay unique and an id, being an index, keeps its
 * meaning as layers are added.
 */
#include "engine/gfx/SortingLayers.h"

#include <algorithm>

namespace engine::gfx {

int SortingLayers::add(const std::string& name) {
    if (auto id = find(name))
        return *id;
    names_.push_back(name);
    return static_cast<int>(names_.size()) - 1;
}

std::optional<int> SortingLayers::find(const std::string& name) const {
    auto it = std::find(names_.begin(), names_.end(), name);
    if (it == names_.end())
        return std::nullopt;
    return static_cast<int>(it - names_.begin());
}

} // namespace engine::gfx
