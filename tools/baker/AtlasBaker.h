// Bakes one art folder into a texture atlas at design scale and at half scale.
#pragma once

#include <array>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace grove::baker {

// One region as the atlas table describes it (see docs/content-pipeline.md).
struct AtlasRegion {
    int page = 0;
    int x = 0, y = 0, w = 0, h = 0;
    std::array<double, 2> pivot{0.5, 0.5};
    std::array<double, 2> size{0, 0};
    std::optional<std::array<double, 4>> slice;
};

struct AtlasPage {
    std::string file;
    int width = 0, height = 0;
};

struct Atlas {
    double scale = 1.0;
    int pixelsPerUnit = 100;
    std::vector<AtlasPage> pages;
    std::map<std::string, AtlasRegion> regions;
};

// Region edge pixels are copied this far into the gap around them, so filtering never samples a neighbour.
constexpr int ATLAS_PADDING = 2;
constexpr int PIXELS_PER_UNIT = 100;

class AtlasBaker {
public:
    // srcRoot/art/<name>/atlas.json plus every .svg below that folder.
    AtlasBaker(std::filesystem::path srcRoot, std::string name);

    // Writes outRoot/atlases/<name>.atlas.json (+ pages) and <name>_half.atlas.json (+ pages).
    void bake(const std::filesystem::path& outRoot) const;

    // The SVG files the atlas is made of, sorted, for build dependencies.
    std::vector<std::filesystem::path> sources() const;

private:
    Atlas bakeScale(double scale, const std::string& baseName, const std::filesystem::path& outDir) const;

    std::filesystem::path folder_;
    std::string name_;
    int pageSize_ = 2048;
};

// Atlas file names for a baked atlas: scale 1 and half.
std::string atlasFileName(const std::string& name, bool half);

// Parses a baked atlas table; problems name the file and field.
Atlas readAtlas(const std::filesystem::path& atlasJson);

} // namespace grove::baker
