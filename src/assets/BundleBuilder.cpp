/*
 * Bakes bundles into a folder with two manifests, and checks such a folder or a download cache
 * against those manifests. Writing and checking share contentHashOf(), so a bundle unpacked by the
 * checker must hash to the value the writer put in its file name and manifest entry. The writer
 * first builds all names and archives in memory, then resolves dependencies and writes files, with
 * the manifests last. The checkers load both manifests through loadSet(), pass each bundle's bytes
 * to checkBytes(), and gather problems in a list instead of stopping at the first bad bundle.
 */
#include "assets/BundleBuilder.h"

#include "assets/AssetBundleLoader.h"
#include "assets/AssetBundleMeta.h"
#include "assets/BundleFetch.h"
#include "assets/ZipBundle.h"

#include <nlohmann/json.hpp>

#include "engine/fs/RegularFile.h"

#include <fmt/format.h>

#include <fstream>
#include <stdexcept>

namespace grove {

// Each file adds its path, a zero byte, its size, a zero byte and its bytes. The size fixes where
// the bytes end, so moving content between neighbouring files changes the input to the hash. The
// map's sorted order makes the result independent of insertion order. The 32 digits kept must
// match AssetBundleMeta::HASH_LENGTH, or the parser would read the hash as part of the base name.
// Name, assets and dependencies do not enter the hash.
std::string contentHashOf(const std::map<std::string, std::string>& files) {
    std::string all;
    for (const auto& [path, bytes] : files) {
        all += path;
        all += '\0';
        all += std::to_string(bytes.size());
        all += '\0';
        all += bytes;
    }
    return sha256Hex(all).substr(0, 32);
}

namespace {

void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // A failed open leaves the stream in a failed state and write() keeps it so, which lets one
    // test report both cases.
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

// contentsList, built and archives run in parallel: index i means the same bundle in all three.
// Names and archives are finished for the whole set before the second loop, because a bundle may
// depend on one that comes later in the list. A bad name therefore throws before any bundle file
// is written, while an unknown dependency can throw after earlier bundles are on disk.
std::vector<BuiltBundle> writeBundleSet(const std::vector<BundleContents>& contentsList, const std::filesystem::path& out,
                                        const BundleSetOptions& options) {
    const std::filesystem::path dir = out / AssetBundleMeta::AB_DATA_PATH_NAME;
    std::filesystem::create_directories(dir);
    std::vector<BuiltBundle> built;
    std::vector<std::string> archives;
    for (const auto& contents : contentsList) {
        const std::string hash = contentHashOf(contents.files);
        const AssetBundleMeta meta(contents.name, hash, contents.variant, contents.lang, contents.country);
        BuiltBundle b;
        b.fileName = meta.fullNameWithHash();
        b.fullName = meta.fullName();
        b.contentHash = hash;
        // Parsing the name back proves that a reader will recover the same full name. A base name
        // "a.b" without a variant gives "a.b_" plus the hash, which parses as name "a" with the
        // rest as variant, so the full names differ and the set is refused. With a variant added
        // there are two dots, and the parser itself throws.
        if (!AssetBundleMeta::isSafeFileName(b.fileName) || AssetBundleMeta(b.fileName).fullName() != b.fullName)
            throw std::runtime_error("bundle name the file-name grammar cannot carry: " + b.fileName);
        archives.push_back(writeZipBundle(contents.name, contents.files, contents.assets));
        b.crc = crc32Of(archives.back());
        b.size = archives.back().size();
        built.push_back(b);
    }
    nlohmann::ordered_json manifest;
    // Created up front so that an empty set still writes a "bundles" object.
    manifest["bundles"] = nlohmann::ordered_json::object();
    nlohmann::ordered_json meta;
    // These two keys sit beside the bundle file names in one object. They cannot clash, because
    // isSafeFileName() refuses a name with a leading dot.
    meta["..URL"] = options.baseUrl;
    meta["..QT"] = options.qualityTag;
    for (std::size_t i = 0; i < contentsList.size(); ++i) {
        nlohmann::ordered_json deps = nlohmann::ordered_json::array();
        for (const auto& dep : contentsList[i].dependencies) {
            std::optional<std::string> file;
            // Dependencies are given by base name, which several variants may share. The smallest
            // file name wins, so the choice does not depend on list order. As the hash stands
            // before the extension, it is compared before the variant.
            for (std::size_t j = 0; j < contentsList.size(); ++j)
                if (contentsList[j].name == dep && (!file || built[j].fileName < *file))
                    file = built[j].fileName;
            if (!file)
                throw std::runtime_error("bundle " + contentsList[i].name + " depends on " + dep + ", which is not in the set");
            deps.push_back(*file);
        }
        manifest["bundles"][built[i].fileName] = {
            {"dependencies", deps}, {"hash", built[i].contentHash}, {"size", built[i].size}};
        nlohmann::ordered_json entry;
        entry["ltype"] = contentsList[i].deployType;
        // A missing tag is written as null, whereas a missing demand method leaves its key out.
        entry["tag"] = contentsList[i].tag ? nlohmann::ordered_json(*contentsList[i].tag) : nlohmann::ordered_json();
        if (contentsList[i].demandMethod)
            entry["dmet"] = *contentsList[i].demandMethod;
        // The CRC and the SHA-256 cover the archive's bytes as stored, unlike the content hash,
        // which covers the unpacked files.
        entry["crc"] = built[i].crc;
        if (contentsList[i].withSha256)
            entry["sha256"] = sha256Hex(archives[i]);
        meta[built[i].fileName] = entry;
        writeFile(dir / built[i].fileName, archives[i]);
    }
    writeFile(dir / AssetBundleMeta::MANIFEST_NAME, writeZipArchive({{"assetbundlemanifest", manifest.dump(1)}}));
    writeFile(dir / (std::string(AssetBundleMeta::MANIFEST_META_NAME) + ".json"), meta.dump(1));
    return built;
}

namespace {

struct LoadedSet {
    std::map<std::string, AssetBundleMeta> meta;
    AssetBundleManifestInfo::Manifest manifest;
};

// Each failure adds one problem and returns nothing, so callers can return the list as it stands.
std::optional<LoadedSet> loadSet(const std::filesystem::path& dir, std::vector<std::string>& problems) {
    LoadedSet set;
    const auto metaText = engine::readRegularFile((dir / "ab_manifest_meta.json").string(), 64u << 20);
    if (!metaText.ok()) {
        problems.push_back("ab_manifest_meta.json: " + metaText.error);
        return std::nullopt;
    }
    try {
        std::string url, qt;
        set.meta = AssetBundleManifestInfo::parseManifestMeta(metaText.text, url, qt);
    } catch (const std::exception& e) {
        problems.push_back(std::string("ab_manifest_meta.json: ") + e.what());
        return std::nullopt;
    }
    const auto manifestBytes = engine::readRegularFile((dir / AssetBundleMeta::MANIFEST_NAME).string(), 64u << 20);
    std::string error;
    // A file that cannot be read, an archive that does not open and a missing entry all end as an
    // empty text and share one message.
    const auto archive = manifestBytes.ok() ? ZipBundle::open(manifestBytes.text, error, true) : nullptr;
    const auto text = archive ? archive->read(AssetBundleManifestInfo::MANIFEST_ASSET) : std::nullopt;
    if (!text) {
        problems.push_back("ab_manifest: no readable assetbundlemanifest");
        return std::nullopt;
    }
    try {
        set.manifest = AssetBundleManifestInfo::parseManifest(*text);
    } catch (const std::exception& e) {
        problems.push_back(std::string("ab_manifest: ") + e.what());
        return std::nullopt;
    }
    return set;
}

// The problems of one bundle file's bytes against its entries.
void checkBytes(const std::string& label, const std::string& bytes, const AssetBundleMeta& meta,
                const AssetBundleManifestInfo::ManifestEntry* entry, std::vector<std::string>& problems) {
    BundleCheck check{meta.crc, meta.sha256, entry ? entry->size : 0};
    // The stored bytes are checked before the archive is opened. A failure here ends the check, so
    // damaged bytes give one problem and not a string of follow-on ones.
    if (const auto why = verifyBundleBytes(bytes, check); !why.empty()) {
        problems.push_back(label + ": " + why);
        return;
    }
    std::string error;
    const auto bundle = ZipBundle::open(bytes, error);
    if (!bundle) {
        problems.push_back(label + ": " + error);
        return;
    }
    std::map<std::string, std::string> files;
    // All files are unpacked because the content hash needs every path and its bytes; one
    // unreadable file makes the hash meaningless, hence the early return.
    for (const auto& [path, info] : bundle->files()) {
        auto file = bundle->read(path);
        if (!file) {
            problems.push_back(label + ": file " + path + " is damaged");
            return;
        }
        files[path] = std::move(*file);
    }
    const std::string hash = contentHashOf(files);
    // From here on the comparisons are independent, so one bundle can report several mismatches.
    if (entry && entry->hash != hash)
        problems.push_back(label + ": content hash " + hash + " instead of the manifest's " + entry->hash);
    if (meta.hash && *meta.hash != hash)
        problems.push_back(label + ": content hash " + hash + " differs from its file name's");
    // Only the base name is compared, since writeBundleSet() hands the archive writer the name
    // without variant or language.
    if (bundle->name() != meta.name)
        problems.push_back(label + ": the archive names itself " + bundle->name());
}

} // namespace

std::vector<std::string> checkBundleSet(const std::filesystem::path& out) {
    std::vector<std::string> problems;
    const std::filesystem::path dir = out / AssetBundleMeta::AB_DATA_PATH_NAME;
    const auto set = loadSet(dir, problems);
    if (!set)
        return problems;
    for (const auto& [fullName, meta] : set->meta) {
        // The manifest is keyed by the file name with its hash, so that name is rebuilt from the
        // fields for the lookup.
        const std::string file = meta.fullNameWithHash();
        const auto entry = set->manifest.find(file);
        if (entry == set->manifest.end()) {
            problems.push_back(file + ": not in the bundle manifest");
            continue;
        }
        for (const auto& dep : entry->second.dependencies)
            if (!set->manifest.count(dep))
                problems.push_back(file + ": depends on " + dep + ", which is not in the bundle manifest");
        // Bundles of this deploy type have their manifest entry and dependencies checked, but
        // their file is not read.
        if (meta.deployType == AssetBundleMeta::LOAD_TYPE_NONE)
            continue;
        const auto bytes = engine::readRegularFile((dir / file).string(), 1u << 30);
        if (!bytes.ok()) {
            problems.push_back(file + ": " + bytes.error);
            continue;
        }
        checkBytes(file, bytes.text, meta, &entry->second, problems);
    }
    return problems;
}

std::vector<std::string> checkBundleCache(const std::filesystem::path& cacheDir, const std::filesystem::path& out) {
    std::vector<std::string> problems;
    const auto set = loadSet(out / AssetBundleMeta::AB_DATA_PATH_NAME, problems);
    if (!set)
        return problems;
    std::error_code ec;
    // A folder that cannot be opened yields an empty iteration, and the error code is reported
    // after the loop.
    for (const auto& e : std::filesystem::directory_iterator(cacheDir, ec)) {
        const std::string name = e.path().filename().string();
        // A record of a check is not a bundle; the tool hashes every file whatever a record says.
        const std::string_view suffix = CHECKED_RECORD_SUFFIX;
        // The size test keeps the subtraction from wrapping around for names shorter than the
        // suffix.
        if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
            continue;
        const AssetBundleMeta* meta = nullptr;
        const AssetBundleManifestInfo::ManifestEntry* entry = nullptr;
        // Cached files are named by content hash alone, so the entry is found by its hash and not
        // by its key.
        for (const auto& [file, m] : set->manifest)
            if (m.hash == name)
                entry = &m;
        // Finds the meta whose file name leads to that very entry. Comparing addresses identifies
        // the entry itself, not just one with an equal hash, and count() comes first because at()
        // throws for a missing key.
        for (const auto& [fullName, m] : set->meta)
            if (entry && set->manifest.count(m.fullNameWithHash()) && &set->manifest.at(m.fullNameWithHash()) == entry)
                meta = &m;
        if (!entry || !meta) {
            problems.push_back(name + ": not a bundle of this set (stale or foreign)");
            continue;
        }
        const auto bytes = engine::readRegularFile(e.path().string(), 1u << 30);
        if (!bytes.ok())
            problems.push_back(name + ": " + bytes.error);
        else
            checkBytes(name, bytes.text, *meta, entry, problems);
    }
    if (ec)
        problems.push_back(cacheDir.string() + ": " + ec.message());
    return problems;
}

} // namespace grove
