#include "app/BundledContent.h"

#include "assets/ResourceLoader.h"
#include "game/GCore.h"
#include "native/BaseCore.h"

#include "engine/fs/AtomicFile.h"
#include "engine/gfx/TextureAtlas.h"
#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <nlohmann/json.hpp>

#include <memory>

namespace grove {
namespace {

constexpr const char* TAG = "bundles";

} // namespace

std::string bundleVariantFor(const Options& options, int screenHeight) {
    if (!options.bundleVariant.empty())
        return options.bundleVariant;
    const bool small = screenHeight > 0 && screenHeight < engine::gfx::TextureAtlas::FULL_SIZE_FROM_HEIGHT;
    return small ? "v2k" : "v4k";
}

bool configureBundles(BaseCore& core, const Options& options, const std::filesystem::path& dataDir, int screenHeight) {
    if (options.bundlesDir.empty() && options.bundlesUrl.empty())
        return false;
    BaseCore::BundleSettings settings;
    settings.folder = options.bundlesDir;
    settings.url = options.bundlesUrl;
    while (!settings.url.empty() && settings.url.back() == '/')
        settings.url.pop_back();
    settings.cacheFolder = (dataDir / "bundle-cache").string();
    settings.dataFolder = dataDir.string();
    settings.defaultVariant = bundleVariantFor(options, screenHeight);
    // The language's bundles ("zh" for zh-cn); other languages take the default entries.
    if (options.lang.size() >= 2)
        settings.defaultLang = options.lang.substr(0, 2);
    core.setBundleSettings(settings);
    return true;
}

BundledContent::BundledContent(GCore& core, std::filesystem::path folder,
                               std::function<std::optional<std::string>()> opened,
                               std::function<std::string(const FileReader&)> startCharacter)
    : core_(core), folder_(std::move(folder)), opened_(std::move(opened)), startCharacter_(std::move(startCharacter)) {}

BundledContent::~BundledContent() = default;

bool BundledContent::readFromArchive(const std::string& path) {
    return path.rfind("atlases/", 0) == 0 || path.rfind("skeletons/", 0) == 0;
}

std::optional<std::string> BundledContent::readFile(const std::string& path) const {
    return startBundle_ && readFromArchive(path) ? startBundle_->read(path) : std::nullopt;
}

void BundledContent::releaseStartCharacter() {
    if (heldCharacter_.empty())
        return;
    core_.getCharacterResourceLoader().releaseCharacterBundle(heldCharacter_);
    heldCharacter_.clear();
}

void BundledContent::loadStartCharacter(const EngineBundle& startBundle,
                                        std::function<void(std::optional<std::string>)> done) {
    const auto readFile = [&startBundle](const std::string& path) -> std::optional<std::string> {
        return startBundle ? startBundle->read(path) : std::nullopt;
    };
    const std::string key = heldCharacter_.empty() && startCharacter_ ? startCharacter_(readFile) : std::string();
    if (key.empty()) {
        done(std::nullopt);
        return;
    }
    core_.getCharacterResourceLoader().loadCharacterBundle(
        key, [this, key, done = std::move(done), alive = std::weak_ptr<int>(alive_)](const std::string& error) {
            if (alive.expired())
                return;
            if (error.empty())
                heldCharacter_ = key;
            done(error.empty() ? std::nullopt : std::optional<std::string>(error));
        });
}

void BundledContent::install() {
    // The downloads need not wait for the core's set-up (the stores, the services): they start now, and the
    // initial load joins them.
    AssetBundleManager& manager = core_.getAssetBundleManager();
    for (const char* name : {"mainbundle", LANGUAGE_BUNDLE, ResourceLoader::BUNDLE_NAME})
        manager.load(name, std::nullopt, std::nullopt, nullptr, nullptr);
    core_.setInitialBundleSource([this](const InitialSceneLoader& request, std::function<void(float)> progress,
                                        std::function<void(std::optional<std::string>)> done) {
        load(request.assetBundle, std::move(progress), std::move(done));
    });
}

namespace {

// Ends once each of its parts has, with the first error of any.
struct Join {
    int waiting = 0;
    std::optional<std::string> error;
    std::function<void(std::optional<std::string>)> done;
    void finish(const std::optional<std::string>& e) {
        if (e && !error)
            error = e;
        if (--waiting == 0)
            done(error);
    }
};

} // namespace

void BundledContent::load(const std::string& bundle, std::function<void(float)> progress,
                          std::function<void(std::optional<std::string>)> done) {
    AssetBundleManager& manager = core_.getAssetBundleManager();
    // Two parts: the start character's bundle, asked for as soon as the start-up bundle is there (its list names
    // the character), and the start-up bundles' files, placed once both have loaded, while it downloads.
    auto join = std::make_shared<Join>();
    join->waiting = 2;
    join->done = std::move(done);
    const std::weak_ptr<int> alive = alive_;
    manager.load(
        bundle, std::nullopt, std::nullopt,
        [progress = std::move(progress)](std::int32_t p) { progress(static_cast<float>(p)); },
        [this, join, alive](EngineBundle loaded, const BundleError& error) {
            if (alive.expired())
                return;
            if (error)
                join->finish(error);
            else
                loadStartCharacter(loaded, [join](std::optional<std::string> e) { join->finish(e); });
        });
    auto shared = std::make_shared<Join>();
    shared->waiting = 2;
    shared->done = [this, join, alive, names = std::vector<std::string>{bundle, LANGUAGE_BUNDLE}](
                       std::optional<std::string> error) {
        if (alive.expired())
            return;
        if (!error) {
            try {
                error = place(names);
            } catch (const std::exception& e) {
                error = std::string("content bundles: ") + e.what();
            }
        }
        join->finish(error);
    };
    for (const std::string& name : {bundle, std::string(LANGUAGE_BUNDLE)})
        manager.load(name, std::nullopt, std::nullopt, nullptr,
                     [shared](EngineBundle, const BundleError& error) { shared->finish(error); });
}

std::optional<std::string> BundledContent::place(const std::vector<std::string>& names) {
    AssetBundleLoader& loader = core_.getAssetBundleManager().getLoader();
    const AssetBundleManifestInfo* manifest = loader.getManifestInfo();
    nlohmann::json placed = nlohmann::json::object();
    std::vector<EngineBundle> bundles;
    for (const auto& name : names) {
        const auto info = loader.findBundle(name);
        if (!info || !info->getAssetBundleMeta() || !manifest)
            return "bundle " + name + " is not loaded";
        placed[name] = manifest->getAssetBundleHash(*info->getAssetBundleMeta());
        bundles.push_back(info->getAssetBundle()); // null when deployed as none
    }
    const std::string marker = (folder_ / PLACED_FILE).string();
    const auto current = engine::readRegularFile(marker, 1u << 16);
    const nlohmann::json held =
        current.ok() ? engine::json::parseOrDiscard<nlohmann::json>(current.text) : nlohmann::json();
    if (held != placed) {
        // Another build's files would mix with these: start from an empty folder. The marker goes last, so a start
        // cut short unpacks again.
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
        std::filesystem::create_directories(folder_, ec);
        if (ec)
            return "cannot make the content folder " + folder_.string() + ": " + ec.message();
        std::size_t files = 0;
        for (std::size_t i = 0; i < bundles.size(); ++i) {
            if (!bundles[i])
                continue;
            if (auto error = bundles[i]->extractTo(folder_.string(),
                                                   [](const std::string& path) { return !readFromArchive(path); }))
                return "bundle " + names[i] + ": " + *error;
            files += bundles[i]->files().size();
        }
        std::string error;
        if (!engine::AtomicFile::write(marker, placed.dump(), &error))
            return "cannot write " + marker + ": " + error;
        engine::Log::info(TAG, "{} files of {} bundles placed in {}", files, names.size(), folder_.string());
    }
    startBundle_ = bundles.front();
    if (open_ || !opened_)
        return std::nullopt;
    if (auto error = opened_())
        return error;
    open_ = true;
    return std::nullopt;
}

} // namespace grove
