#include "assets/BundleBuilder.h"

#include "assets/AssetBundleMeta.h"
#include "assets/BundleFetch.h"
#include "assets/ZipBundle.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace grove {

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
    if (!out)
        throw std::runtime_error("cannot write " + path.string());
}

} // namespace

std::vector<BuiltBundle> writeBundleSet(const std::vector<BundleSpec>& specs, const std::filesystem::path& out,
                                        const BundleSetOptions& options) {
    const std::filesystem::path dir = out / AssetBundleMeta::AB_DATA_PATH_NAME;
    std::filesystem::create_directories(dir);
    std::vector<BuiltBundle> built;
    std::vector<std::string> archives;
    for (const auto& spec : specs) {
        const std::string hash = contentHashOf(spec.files);
        const AssetBundleMeta meta(spec.name, hash, spec.variant, spec.lang, spec.country);
        BuiltBundle b;
        b.fileName = meta.fullNameWithHash();
        b.fullName = meta.fullName();
        b.contentHash = hash;
        if (!AssetBundleMeta::isSafeFileName(b.fileName) || AssetBundleMeta(b.fileName).fullName() != b.fullName)
            throw std::runtime_error("bundle name the file-name grammar cannot carry: " + b.fileName);
        archives.push_back(writeZipBundle(spec.name, spec.files, spec.assets));
        b.crc = crc32Of(archives.back());
        b.size = archives.back().size();
        built.push_back(b);
    }
    nlohmann::ordered_json manifest;
    manifest["bundles"] = nlohmann::ordered_json::object();
    nlohmann::ordered_json meta;
    meta["..URL"] = options.baseUrl;
    meta["..QT"] = options.qualityTag;
    for (std::size_t i = 0; i < specs.size(); ++i) {
        nlohmann::ordered_json deps = nlohmann::ordered_json::array();
        for (const auto& dep : specs[i].dependencies) {
            std::optional<std::string> file;
            for (std::size_t j = 0; j < specs.size(); ++j)
                if (specs[j].name == dep && (!file || built[j].fileName < *file))
                    file = built[j].fileName;
            if (!file)
                throw std::runtime_error("bundle " + specs[i].name + " depends on " + dep + ", which is not in the set");
            deps.push_back(*file);
        }
        manifest["bundles"][built[i].fileName] = {
            {"dependencies", deps}, {"hash", built[i].contentHash}, {"size", built[i].size}};
        nlohmann::ordered_json entry;
        entry["ltype"] = specs[i].deployType;
        entry["tag"] = specs[i].tag ? nlohmann::ordered_json(*specs[i].tag) : nlohmann::ordered_json();
        if (specs[i].demandMethod)
            entry["dmet"] = *specs[i].demandMethod;
        entry["crc"] = built[i].crc;
        if (specs[i].withSha256)
            entry["sha256"] = sha256Hex(archives[i]);
        meta[built[i].fileName] = entry;
        writeFile(dir / built[i].fileName, archives[i]);
    }
    writeFile(dir / AssetBundleMeta::MANIFEST_NAME, writeZipArchive({{"assetbundlemanifest", manifest.dump(1)}}));
    writeFile(dir / (std::string(AssetBundleMeta::MANIFEST_META_NAME) + ".json"), meta.dump(1));
    return built;
}

} // namespace grove
