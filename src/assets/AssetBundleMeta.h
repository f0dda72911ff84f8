// One content bundle as the manifests describe it: its file name split into base name, hash, variant,
// language and country, and how it is deployed and verified.
#pragma once

#include "native/NativeTypes.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace grove {

// A malformed bundle file name; the message is the fixed text plus the name.
class BundleNameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class AssetBundleMeta {
public:
    static constexpr const char* AB_DATA_PATH_NAME = "ab_data";
    static constexpr const char* MANIFEST_NAME = "ab_manifest";
    static constexpr const char* MANIFEST_META_NAME = "ab_manifest_meta";
    static constexpr const char* LOAD_TYPE_KEY = "ltype";
    static constexpr const char* LOAD_PATCH_KEY = "patch";
    static constexpr const char* LOAD_DEMAND_KEY = "dmet";
    static constexpr const char* LOAD_TYPE_INTERNAL = "i";
    static constexpr const char* LOAD_TYPE_DEMAND = "d";
    static constexpr const char* LOAD_TYPE_WEB = "w";
    static constexpr const char* LOAD_TYPE_NONE = "n";
    static constexpr const char* LOAD_DEMAND_LEGACY = "l";
    static constexpr const char* LOAD_DEMAND_INSTALL_TIME = "i";
    static constexpr const char* LOAD_DEMAND_FAST_FOLLOW = "f";
    static constexpr const char* LOAD_DEMAND_ON_DEMAND = "o";
    static constexpr const char* ANDROID_ON_DEMAND_ASSET_PREFIX = "qmkass_";
    static constexpr const char* PARSE_ERROR = "Could not parse bundle name. Must have 1 dot only in: ";
    static constexpr std::size_t HASH_LENGTH = 32;

    // Parses a file name; throws BundleNameError (PARSE_ERROR + name) for more than one dot.
    explicit AssetBundleMeta(const std::string& fileName);
    AssetBundleMeta(const std::string& fileName, std::string deployType, std::optional<std::string> demandMethod,
                    bool isPatch, std::uint32_t crc, std::optional<std::string> tag);
    AssetBundleMeta(std::string name, std::optional<std::string> hash, std::optional<std::string> variant,
                    std::optional<std::string> lang, std::optional<std::string> country);

    std::string name;
    std::optional<std::string> hash;
    std::optional<std::string> variant;
    std::optional<std::string> lang;
    std::optional<std::string> country;
    std::string deployType = LOAD_TYPE_INTERNAL;
    std::optional<std::string> demandMethod;
    bool isPatch = false;
    std::uint32_t crc = 0;
    std::optional<std::string> tag;
    // Beyond the file's CRC: its SHA-256 in lower-case hex when the manifest meta gives one.
    std::optional<std::string> sha256;

    std::string fullName() const;
    std::string fullNameWithHash() const;
    std::string manifestName() const { return fullName() + ".manifest"; }
    // The platform's on-demand pack name.
    std::string getOnDemandTag(Platform platform) const;
    bool isLegacyDemand() const { return demandMethod && *demandMethod == LOAD_DEMAND_LEGACY; }

    // Names from the manifests become file names under the bundle and cache folders: only letters, digits,
    // '_', '-' and '.', no leading dot, at most 200 characters, so none can name another folder.
    static bool isSafeFileName(const std::string& fileName);
    // A whole number from 0 to max read from outside JSON; throws std::runtime_error naming `what` otherwise
    // (a fraction, a negative or a too large number would not convert safely).
    static std::uint64_t wholeNumber(const nlohmann::json& value, std::uint64_t max, const std::string& what);
    // The text of a name for an error message: unprintable bytes as \xNN, cut at 80 characters.
    static std::string printable(const std::string& text);
};

} // namespace grove
