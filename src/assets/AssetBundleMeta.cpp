/*
 * Turns bundle file names of the form base_hash.variant-lang_country into separate fields and
 * joins the fields back into names. Text that does not fit the pattern is not dropped: it stays in
 * the base name or the variant, so fullNameWithHash() gives back exactly the name that was parsed.
 * More than one dot is the only thing parsing refuses. The static helpers at the end are separate
 * from parsing, so a caller that needs a restricted character set has to ask isSafeFileName()
 * itself.
 */
#include "assets/AssetBundleMeta.h"

#include <fmt/format.h>

#include <vector>

namespace grove {
namespace {

// Empty pieces are kept and the result has at least one element, even for empty text. The
// constructor relies on this when it reads element 0 without a check.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = text.find(sep, start);
        if (at == std::string::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, at - start));
        start = at + 1;
    }
}

} // namespace

AssetBundleMeta::AssetBundleMeta(const std::string& fileName) {
    const auto dotParts = split(fileName, '.');
    if (dotParts.size() > 2)
        throw BundleNameError(PARSE_ERROR + fileName);
    const std::string& base = dotParts[0];
    const std::size_t underscore = base.rfind('_');
    // Only the length marks a hash; its characters are not examined. In "ui_main" the last
    // underscore leaves 4 characters, so the whole text is the name, while "ui_main_" plus 32
    // characters gives the name "ui_main". An underscore at position 0 does not count, since the
    // name would be empty.
    if (underscore != std::string::npos && underscore != 0 && base.size() - underscore - 1 == HASH_LENGTH) {
        name = base.substr(0, underscore);
        hash = base.substr(underscore + 1);
    } else {
        name = base;
    }
    if (dotParts.size() == 2) {
        const std::string& extension = dotParts[1];
        const auto dash = split(extension, '-');
        bool parsed = false;
        // "hd-en_US" gives variant "hd", language "en" and country "US". "hd-eng" and "hd-en-US"
        // fail the length or count tests, so the whole extension becomes the variant.
        if (dash.size() == 2) {
            const auto langParts = split(dash[1], '_');
            bool twoEach = langParts.size() <= 2;
            for (const auto& p : langParts)
                twoEach = twoEach && p.size() == 2;
            if (twoEach) {
                variant = dash[0];
                lang = langParts[0];
                if (langParts.size() == 2)
                    country = langParts[1];
                parsed = true;
            }
        }
        if (!parsed)
            variant = extension;
    }
}

AssetBundleMeta::AssetBundleMeta(const std::string& fileName, std::string deployTypeText,
                                 std::optional<std::string> demand, bool patch, std::uint32_t crcValue,
                                 std::optional<std::string> tagText)
    : AssetBundleMeta(fileName) {
    deployType = std::move(deployTypeText);
    demandMethod = std::move(demand);
    isPatch = patch;
    crc = crcValue;
    tag = std::move(tagText);
}

AssetBundleMeta::AssetBundleMeta(std::string nameText, std::optional<std::string> hashText,
                                 std::optional<std::string> variantText, std::optional<std::string> langText,
                                 std::optional<std::string> countryText)
    : name(std::move(nameText)), hash(std::move(hashText)), variant(std::move(variantText)),
      lang(std::move(langText)), country(std::move(countryText)) {}

namespace {

// The parts nest: a language is written only after a variant, and a country only after a language.
std::string withSuffix(std::string base, const AssetBundleMeta& m) {
    if (m.variant) {
        base += "." + *m.variant;
        if (m.lang) {
            base += "-" + *m.lang;
            if (m.country)
                base += "_" + *m.country;
        }
    }
    return base;
}

} // namespace

std::string AssetBundleMeta::fullName() const {
    return withSuffix(name, *this);
}

std::string AssetBundleMeta::fullNameWithHash() const {
    return withSuffix(hash ? name + "_" + *hash : name, *this);
}

std::string AssetBundleMeta::getOnDemandTag(Platform platform) const {
    const std::string tagText = tag.value_or("");
    // With tag "t1", name "maps" and variant "hd" this branch gives "qmkass_t1_maps_hd", leaving
    // out language and country. Other platforms and legacy demand get "maps.hd_t1".
    if (platform == Platform::Android && !isLegacyDemand()) {
        std::string out = std::string(ANDROID_ON_DEMAND_ASSET_PREFIX) + tagText + "_" + name;
        if (variant)
            out += "_" + *variant;
        return out;
    }
    return fullName() + "_" + tagText;
}

bool AssetBundleMeta::isSafeFileName(const std::string& fileName) {
    if (fileName.empty() || fileName.size() > 200 || fileName.front() == '.')
        return false;
    for (unsigned char c : fileName) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.';
        if (!ok)
            return false;
    }
    // Two dots in a row are refused anywhere in the name, so "a..b" fails although each character
    // is allowed.
    return fileName.find("..") == std::string::npos;
}

std::uint64_t AssetBundleMeta::wholeNumber(const nlohmann::json& value, std::uint64_t max, const std::string& what) {
    // The type test comes first so that get() runs only on an unsigned number. 1.0 is stored as a
    // float and is refused too.
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > max)
        throw std::runtime_error(fmt::format("{} must be a whole number from 0 to {}", what, max));
    return value.get<std::uint64_t>();
}

std::string AssetBundleMeta::printable(const std::string& text) {
    std::string out;
    for (unsigned char c : text) {
        // The length is tested before each byte, so an escape added at 79 characters can bring the
        // text to 83 before the dots.
        if (out.size() >= 80) {
            out += "...";
            break;
        }
        if (c >= 0x20 && c < 0x7f)
            out += static_cast<char>(c);
        else
            out += fmt::format("\\x{:02x}", c);
    }
    return out;
}

} // namespace grove
