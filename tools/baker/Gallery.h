// Draws every region of the baked atlases on labelled contact sheets, for reviewing the art by eye.
#pragma once

#include <filesystem>
#include <vector>

namespace grove::baker {

class Gallery {
public:
    // One sheet per design-size atlas, outDir/<atlas>.png; returns the sheets written.
    static std::vector<std::filesystem::path> render(const std::filesystem::path& contentDir,
                                                     const std::filesystem::path& outDir);
};

} // namespace grove::baker
