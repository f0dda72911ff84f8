// Draws every region of the baked atlases on labelled contact sheets, for reviewing the art by eye.
#pragma once

#include <filesystem>
#include <vector>

namespace grove::baker {

class Gallery {
public:
    // One sheet per baked atlas table (both scales), outDir/<atlas>.png and <atlas>_half.png.
    static std::vector<std::filesystem::path> render(const std::filesystem::path& contentDir,
                                                     const std::filesystem::path& outDir);
};

} // namespace grove::baker
