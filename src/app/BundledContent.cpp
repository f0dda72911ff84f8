#include "app/BundledContent.h"

#include "native/BaseCore.h"

#include "engine/log/Log.h"

#include <fstream>
#include <set>
#include <thread>

namespace grove {
namespace {

constexpr const char* TAG = "bundles";

} // namespace

bool configureBundles(BaseCore& core, const Options& options, const std::filesystem::path& dataDir) {
    if (options.bundlesDir.empty() && options.bundlesUrl.empty())
        return false;
    BaseCore::BundleSettings settings;
    settings.folder = options.bundlesDir;
    settings.url = options.bundlesUrl;
    while (!settings.url.empty() && settings.url.back() == '/')
        settings.url.pop_back();
    settings.cacheFolder = (dataDir / "bundle-cache").string();
    settings.dataFolder = dataDir.string();
    settings.defaultVariant = options.bundleVariant;
    // The language's bundles ("zh" for zh-cn); other languages take the default entries.
    if (options.lang.size() >= 2)
        settings.defaultLang = options.lang.substr(0, 2);
    core.setBundleSettings(settings);
    return true;
}

std::optional<std::string> mountBundledContent(BaseCore& core, const std::filesystem::path& folder,
                                               std::chrono::milliseconds limit) {
    AssetBundleManager& manager = core.getAssetBundleManager();
    const auto end = std::chrono::steady_clock::now() + limit;
    std::optional<std::string> failure;
    int waiting = 0;
    const auto request = [&](const std::string& name) {
        ++waiting;
        manager.load(name, std::nullopt, std::nullopt, nullptr, [&](EngineBundle, const BundleError& error) {
            --waiting;
            if (error && !failure)
                failure = *error;
        });
    };
    const auto pump = [&]() -> bool {
        while (waiting > 0) {
            if (std::chrono::steady_clock::now() > end) {
                failure = "content bundles did not load in time";
                return false;
            }
            core.bundleWebRequests().update();
            manager.onUpdate();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return !failure;
    };
    request("mainbundle");
    if (!pump())
        return failure;
    std::set<std::string> names;
    if (const auto* info = manager.getLoader().getManifestInfo(); info && info->getManifestMeta())
        for (const auto& [fullName, meta] : *info->getManifestMeta())
            names.insert(meta.name);
    for (const auto& name : names)
        if (name != "mainbundle")
            request(name);
    if (!pump())
        return failure;

    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make the content folder " + folder.string() + ": " + ec.message();
    std::size_t files = 0;
    for (const auto& name : names) {
        const auto info = manager.getLoader().findBundle(name);
        const EngineBundle bundle = info ? info->getAssetBundle() : nullptr;
        if (!bundle)
            continue; // deployed as none
        if (auto error = bundle->extractTo(folder))
            return "bundle " + name + ": " + *error;
        files += bundle->files().size();
    }
    engine::Log::info(TAG, "content from {} bundles ({} files) in {}", names.size(), files, folder.string());
    return std::nullopt;
}

} // namespace grove
