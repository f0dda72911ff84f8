/*
 * Turns a bundle asset path into a JSON file in the content folder and loads it as a character
 * configuration. The call operator gets the file from fileFor, which strips the fixed folder and
 * extension and lets only a plain name through, then reads and parses the whole file. A refused
 * path, a missing file and a malformed document are each logged and give null.
 */
#include "assets/ContentAssetDatabase.h"

#include "assets/CharacterConfigAsset.h"
#include "assets/ResourceLoader.h"

#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <fstream>
#include <iterator>

namespace grove {
namespace {
constexpr const char* TAG = "resources";

} // namespace

bool ContentAssetDatabase::isPlainName(std::string_view name) {
    if (name.empty() || name.size() > MAX_NAME_LENGTH)
        return false;
    for (char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

ContentAssetDatabase::ContentAssetDatabase(std::filesystem::path contentDir)
    : charactersDir_(std::move(contentDir) / CHARACTERS_FOLDER) {}

std::optional<std::filesystem::path> ContentAssetDatabase::fileFor(const std::string& assetPath) const {
    std::string_view rest = assetPath;
    const std::string_view folder = ResourceLoader::ASSET_FOLDER;
    const std::string_view extension = ASSET_EXTENSION;
    // The strict size test demands at least one character between folder and extension, and
    // guarantees that the two removals below cannot overlap.
    if (!rest.starts_with(folder) || !rest.ends_with(extension) || rest.size() <= folder.size() + extension.size())
        return std::nullopt;
    rest.remove_prefix(folder.size());
    rest.remove_suffix(extension.size());
    // A slash or a dot in the name is refused, so "a/b" and "bear.v2" both give nothing.
    if (!isPlainName(rest))
        return std::nullopt;
    return charactersDir_ / (std::string(rest) + FILE_EXTENSION);
}

std::shared_ptr<const Asset> ContentAssetDatabase::operator()(const std::string& assetPath) const {
    const auto file = fileFor(assetPath);
    if (!file) {
        // The path is not echoed: it may be anything at all.
        engine::Log::warn(TAG, "refused an asset path outside {}", ResourceLoader::ASSET_FOLDER);
        return nullptr;
    }
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        engine::Log::warn(TAG, "no asset {}", file->filename().string());
        return nullptr;
    }
    // Covers the parser's errors and the constructor's refusal of valid JSON that is not an
    // object, such as [1].
    try {
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return std::make_shared<const CharacterConfigAsset>(file->stem().string(),
                                                            engine::json::parse<nlohmann::json>(text));
    } catch (const std::exception& e) {
        engine::Log::error(TAG, "asset {}: {}", file->filename().string(), e.what());
        return nullptr;
    }
}

} // namespace grove
