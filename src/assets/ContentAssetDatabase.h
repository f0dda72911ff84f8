// The simulator's development source of bundle assets: the content folder's character configuration files.
#pragma once

#include "assets/Asset.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grove {

// Maps "assets/Scriptable Objects/Characters/<name>.asset" to <content>/data/characters/<name>.json and reads
// it as a CharacterConfigAsset. Only plain names map (lower-case letters, digits, '_' and '-'); anything that
// could leave that folder is refused. Missing, unreadable or malformed files give nothing; all is logged.
class ContentAssetDatabase {
public:
    static constexpr const char* CHARACTERS_FOLDER = "data/characters";
    static constexpr const char* ASSET_EXTENSION = ".asset";
    static constexpr const char* FILE_EXTENSION = ".json";
    static constexpr std::size_t MAX_NAME_LENGTH = 64;

    explicit ContentAssetDatabase(std::filesystem::path contentDir);

    // Lower-case letters, digits, '_' and '-', 1 to MAX_NAME_LENGTH of them: safe as a file name anywhere.
    static bool isPlainName(std::string_view name);

    std::shared_ptr<const Asset> operator()(const std::string& assetPath) const;
    // The file an asset path stands for; nothing when the path is refused.
    std::optional<std::filesystem::path> fileFor(const std::string& assetPath) const;

private:
    std::filesystem::path charactersDir_;
};

} // namespace grove
