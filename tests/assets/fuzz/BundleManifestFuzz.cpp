// libFuzzer target: the manifests and names of content bundles are outside input. The first byte picks the
// reader: 0 the manifest meta (then every entry resolved), 1 the dependency manifest, 2 a file name, 3 a bundle
// archive. Each must read or reject its input with an exception, never crash; a parsed name must come back the
// same from its derived names.
#include "assets/AssetBundleLoader.h"
#include "assets/AssetBundleMeta.h"
#include "assets/ZipBundle.h"

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

void roundTrip(const grove::AssetBundleMeta& m) {
    const grove::AssetBundleMeta again(m.fullNameWithHash());
    if (again.name != m.name || again.hash != m.hash || again.variant != m.variant || again.lang != m.lang ||
        again.country != m.country)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static bool quiet = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return true;
    }();
    (void)quiet;
    if (size == 0)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    try {
        switch (data[0] % 4) {
        case 0: {
            std::string url, qt;
            const auto entries = grove::AssetBundleManifestInfo::parseManifestMeta(text, url, qt);
            for (const auto& [fullName, meta] : entries) {
                if (!grove::AssetBundleMeta::isSafeFileName(meta.fullNameWithHash()))
                    std::abort(); // only safe names get through
                roundTrip(meta);
                (void)grove::AssetBundleLoader::resolveBundle(entries, meta.name, meta.variant, meta.lang, meta.country);
                (void)grove::AssetBundleLoader::resolveBundle(entries, meta.name, std::nullopt, std::nullopt,
                                                              std::nullopt);
            }
            break;
        }
        case 1:
            (void)grove::AssetBundleManifestInfo::parseManifest(text);
            break;
        case 2:
            roundTrip(grove::AssetBundleMeta(text));
            break;
        default: {
            std::string error;
            if (const auto bundle = grove::ZipBundle::open(text, error))
                for (const auto& [path, entry] : bundle->files())
                    (void)bundle->read(path);
            break;
        }
        }
    } catch (const std::exception&) {
    }
    return 0;
}
