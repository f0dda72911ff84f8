// The named sorting layers in drawing order; a later layer draws over an earlier one.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine::gfx {

class SortingLayers {
public:
    static constexpr const char* DEFAULT = "Default";

    SortingLayers() : names_{DEFAULT} {}

    // Appends a layer above all others and returns its id; an existing name keeps its id and place.
    int add(const std::string& name);
    std::optional<int> find(const std::string& name) const;
    // The id of name, or the default layer's id (0) when there is none.
    int idOf(const std::string& name) const { return find(name).value_or(0); }
    // Drawing rank of an id; an unknown id ranks as the default layer.
    int rank(int id) const { return id >= 0 && id < static_cast<int>(names_.size()) ? id : 0; }
    const std::vector<std::string>& names() const { return names_; }

private:
    std::vector<std::string> names_; // ids are indices; order of drawing is order here
};

} // namespace engine::gfx
