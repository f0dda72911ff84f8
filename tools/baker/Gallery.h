// Draws every region of the baked atlases on labelled contact sheets, for reviewing the art by eye.
#pragma once

#include <cairo.h>
#include <filesystem>
#include <string>
#include <vector>

namespace grove::baker {

class Gallery {
public:
    // One sheet per baked atlas table (both scales), outDir/<atlas>.png and <atlas>_half.png.
    static std::vector<std::filesystem::path> render(const std::filesystem::path& contentDir,
                                                     const std::filesystem::path& outDir);

    // One half-size picture per character configuration, outDir/scene_<file>.png: its scenery placed
    // at the configured world positions with a row of logs and a barrel on the flight path, so the
    // art can be judged together.
    static std::vector<std::filesystem::path> renderScenes(const std::filesystem::path& contentDir,
                                                           const std::filesystem::path& outDir);

    // One sheet per baked skeleton, outDir/poses_<path>.png: a row per animation with its pose at evenly spaced
    // times and at every event (framed and named), drawn from the runtime's world-space attachment quads with
    // their region pictures, over a time bar with the events marked. The cross is the skeleton's origin.
    static std::vector<std::filesystem::path> renderPoses(const std::filesystem::path& contentDir,
                                                          const std::filesystem::path& outDir,
                                                          int posesPerAnimation = 6);
};

// Draws a baked skeleton (contentDir/rel) posed at `time` of `animation` with its origin at the surface point
// (ox, oy), `scale` surface pixels per design pixel, y up. Throws BakeError naming the file when it cannot.
void paintSkeleton(cairo_t* cr, const std::filesystem::path& contentDir, const std::string& rel,
                   const std::string& animation, float time, double ox, double oy, double scale);

} // namespace grove::baker
