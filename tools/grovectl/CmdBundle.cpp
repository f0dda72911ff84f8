// grovectl bundle: lists, verifies and inspects baked content bundles and a download cache.
#include "Commands.h"

#include "assets/AssetBundleLoader.h"
#include "assets/BundleBuilder.h"
#include "assets/ZipBundle.h"

#include "engine/fs/RegularFile.h"
#include "engine/platform/PlatformInfo.h"

#include <cstdio>
#include <filesystem>

namespace grovectl {
namespace {

constexpr const char* BUNDLE_USAGE = "usage: grovectl bundle list [--bundles DIR]\n"
                                     "       grovectl bundle verify [--bundles DIR] [--cache DIR]\n"
                                     "       grovectl bundle inspect FILE\n"
                                     "DIR holds ab_data/ (default: the bundles beside the baked content)\n";

int usage() {
    std::fprintf(stderr, "%s", BUNDLE_USAGE);
    return 2;
}

// An unreadable manifest ends the command with status 1, but a bundle file whose size cannot be
// read does not: its row still prints, with size -1, and the status stays 0.
int list(const std::filesystem::path& dir) {
    // The second argument caps the bytes read: 64u << 20 is 67,108,864, or 64 MiB.
    const auto metaText = engine::readRegularFile((dir / "ab_data" / "ab_manifest_meta.json").string(), 64u << 20);
    if (!metaText.ok()) {
        std::fprintf(stderr, "%s: %s\n", (dir / "ab_data" / "ab_manifest_meta.json").c_str(), metaText.error.c_str());
        return 1;
    }
    std::string url, qt;
    // Fills url and qt by reference, so both header values are known only after this call.
    const auto entries = grove::AssetBundleManifestInfo::parseManifestMeta(metaText.text, url, qt);
    std::printf("quality tag: %s\nbase URL: %s\n", qt.c_str(), url.empty() ? "-" : url.c_str());
    for (const auto& [fullName, m] : entries) {
        std::error_code ec;
        // The error_code overload keeps a missing bundle from throwing and ending the listing half
        // way; ec then selects the -1 below.
        const auto size = std::filesystem::file_size(dir / "ab_data" / m.fullNameWithHash(), ec);
        std::printf("%-22s %s type=%s tag=%s crc=%u size=%lld\n", fullName.c_str(), m.fullNameWithHash().c_str(),
                    m.deployType.c_str(), m.tag.value_or("-").c_str(), m.crc, ec ? -1LL : static_cast<long long>(size));
    }
    return 0;
}

// Turns a list of problems into output and exit status for both forms of verify. The problems are
// the result asked for, so they go to standard output; one or more gives status 1.
int report(const std::vector<std::string>& problems, const std::string& what) {
    for (const auto& p : problems)
        std::printf("%s\n", p.c_str());
    if (problems.empty())
        std::printf("%s: no problems found\n", what.c_str());
    else
        std::printf("%zu problem%s found in %s\n", problems.size(), problems.size() == 1 ? "" : "s", what.c_str());
    return problems.empty() ? 0 : 1;
}

// Runs outside the try block of cmdBundle, so an exception from here is reported by main().
int inspect(const std::string& file) {
    const auto bytes = engine::readRegularFile(file, 1u << 30);
    if (!bytes.ok()) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), bytes.error.c_str());
        return 1;
    }
    std::string error;
    // The bundle tests false when the bytes cannot be opened as one, and error then holds the
    // reason.
    const auto bundle = grove::ZipBundle::open(bytes.text, error);
    if (!bundle) {
        std::fprintf(stderr, "%s: %s\n", file.c_str(), error.c_str());
        return 1;
    }
    // This CRC-32 covers the whole file as read, while the crc on each line below belongs to one
    // entry inside it.
    std::printf("bundle %s: %zu bytes, CRC-32 %u, %zu files\n", bundle->name().c_str(), bytes.text.size(),
                grove::crc32Of(bytes.text), bundle->files().size());
    for (const auto& [path, entry] : bundle->files())
        std::printf("  %-48s %10llu  crc %u\n", path.c_str(), static_cast<unsigned long long>(entry.size), entry.crc);
    for (const auto& [asset, path] : bundle->assets())
        std::printf("  asset %s -> %s\n", asset.c_str(), path.c_str());
    return 0;
}

} // namespace

// Handles inspect first because it takes exactly one file and none of the options that list and
// verify share.
int cmdBundle(const Args& args) {
    if (args.empty())
        return usage();
    if (args[0] == "inspect")
        return args.size() == 2 ? inspect(args[1]) : usage();
    // Swaps the last part of the content path: /g/content gives /g/bundles.
    std::filesystem::path dir = engine::PlatformInfo::defaultContentDir().parent_path() / "bundles";
    std::string cache;
    // Each branch needs a following word, so an option left without its value ends in the usage
    // text. A repeated option replaces the earlier value.
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--bundles" && i + 1 < args.size())
            dir = args[++i];
        else if (args[i] == "--cache" && i + 1 < args.size() && args[0] == "verify")
            cache = args[++i];
        else
            return usage();
    }
    // Caught here rather than in main() so that the message also names the subcommand.
    try {
        if (args[0] == "list")
            return list(dir);
        // With a cache, dir is what the cache is checked against and the report names the cache;
        // without one, dir itself is checked.
        if (args[0] == "verify") {
            if (!cache.empty())
                return report(grove::checkBundleCache(cache, dir), cache);
            return report(grove::checkBundleSet(dir), dir.string());
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grovectl bundle %s: %s\n", args[0].c_str(), e.what());
        return 1;
    }
    // Reached by an unknown subcommand whose options were well formed.
    return usage();
}

} // namespace grovectl
