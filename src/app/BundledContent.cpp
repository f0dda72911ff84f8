/*
 * Takes the game's start-up content from bundles: files read by path are unpacked into one folder,
 * while atlases and skeletons are read from the open start-up bundle. install() starts the
 * downloads and the placing early; load() joins that work later, adds the start character's
 * bundle, and reports once both parts have ended. Placing runs in rounds: whenPlaced() loads two
 * bundles, place() unpacks them on a background task, frameStart() picks up the result, and
 * placed() answers those waiting. The answers to bundle loads check a weak pointer to alive_
 * first, so one that comes after destruction is dropped.
 */
#include "app/BundledContent.h"

#include "assets/ResourceLoader.h"
#include "game/GCore.h"
#include "native/BaseCore.h"
#include "startup/Init.h"
#include "storage/BGTask.h"

#include "engine/app/Engine.h"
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
    // A height of 0 or less fails the first test and so gives "v4k", the same as a tall screen.
    const bool small = screenHeight > 0 && screenHeight < engine::gfx::TextureAtlas::FULL_SIZE_FROM_HEIGHT;
    return small ? "v2k" : "v4k";
}

// Returns false with the core untouched when neither a folder nor a URL was given.
bool configureBundles(BaseCore& core, const Options& options, const std::filesystem::path& dataDir, int screenHeight) {
    if (options.bundlesDir.empty() && options.bundlesUrl.empty())
        return false;
    BaseCore::BundleSettings settings;
    settings.folder = options.bundlesDir;
    settings.url = options.bundlesUrl;
    // Strips every trailing slash, so "a/b//" becomes "a/b". The empty test comes first because
    // back() on an empty string is undefined.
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

BundledContent::BundledContent(GCore& core, engine::Engine& engine, std::filesystem::path folder,
                               std::function<std::optional<std::string>()> opened,
                               std::function<std::string(const FileReader&)> startCharacter)
    : core_(core), engine_(engine), folder_(std::move(folder)), opened_(std::move(opened)),
      startCharacter_(std::move(startCharacter)) {
    engine_.addHook(*this);
}

BundledContent::~BundledContent() {
    // Undoes the constructor's addHook; otherwise the engine would go on calling frameStart() on a
    // destroyed object.
    engine_.removeHook(*this);
}

// A prefix test that both sides share: unpack() leaves these paths out of the folder and
// readFile() serves no others. A new prefix here therefore moves its files from the folder to the
// archive in one step.
bool BundledContent::readFromArchive(const std::string& path) {
    return path.rfind("atlases/", 0) == 0 || path.rfind("skeletons/", 0) == 0;
}

// startBundle_ is set only after a successful unpacking, so this gives nothing before then. A path
// such as "fonts/x" also gives nothing, even if the bundle has it, because it belongs to the
// folder.
std::optional<std::string> BundledContent::readFile(const std::string& path) const {
    return startBundle_ && readFromArchive(path) ? startBundle_->read(path) : std::nullopt;
}

// heldCharacter_ is set only by a successful load, so a failed or skipped one leaves nothing to
// release here.
void BundledContent::releaseStartCharacter() {
    if (heldCharacter_.empty())
        return;
    core_.getCharacterResourceLoader().releaseCharacterBundle(heldCharacter_);
    heldCharacter_.clear();
}

void BundledContent::loadStartCharacter(const EngineBundle& startBundle,
                                        std::function<void(std::optional<std::string>)> done) {
    // Reads from the bundle just loaded, not through the member readFile(): startBundle_ may still
    // be unset while the unpacking runs, and the member would refuse paths outside the archive
    // prefixes.
    const auto readFile = [&startBundle](const std::string& path) -> std::optional<std::string> {
        return startBundle ? startBundle->read(path) : std::nullopt;
    };
    // The key stays empty when a character is held already, so a repeated load() does not take a
    // second hold on its bundle.
    const std::string key = heldCharacter_.empty() && startCharacter_ ? startCharacter_(readFile) : std::string();
    if (key.empty()) {
        done(std::nullopt);
        return;
    }
    core_.getCharacterResourceLoader().loadCharacterBundle(
        key, [this, key, done = std::move(done), alive = std::weak_ptr<int>(alive_)](const std::string& error) {
            if (alive.expired())
                return;
            // Recorded on success only; after a failure the next load() asks startCharacter_ again
            // and retries.
            if (error.empty())
                heldCharacter_ = key;
            done(error.empty() ? std::nullopt : std::optional<std::string>(error));
        });
}

void BundledContent::install() {
    // The downloads need not wait for the core's set-up (the stores, the services): they start now, and the
    // initial load joins them. So does the unpacking, once the start-up bundles are there.
    AssetBundleManager& manager = core_.getAssetBundleManager();
    for (const char* name : {Init::INITIAL_BUNDLE, LANGUAGE_BUNDLE, ResourceLoader::BUNDLE_NAME})
        manager.load(name, std::nullopt, std::nullopt, nullptr, nullptr);
    // With no callback this only starts the round. A failure is then kept as untold, and the first
    // caller that does pass a callback receives it.
    whenPlaced(Init::INITIAL_BUNDLE, nullptr);
    core_.setInitialBundleSource([this](const InitialSceneLoader& request, std::function<void(float)> progress,
                                        Done done) { load(request.assetBundle, std::move(progress), std::move(done)); });
}

namespace {

// Ends once each of its parts has, with the first error of any.
struct Join {
    // Set this before any part can finish: with 2, the first finish leaves 1 and the second calls
    // done. It is a plain int, so calls to finish must not overlap on different threads.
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

// Writes the bundles' files that are read by path into folder, unless it holds these bundles already (placed: name
// -> content hash). Any thread.
std::optional<std::string> unpack(const std::filesystem::path& folder, const std::vector<std::string>& names,
                                  const std::vector<EngineBundle>& bundles, const nlohmann::json& placed) {
    const std::string marker = (folder / BundledContent::PLACED_FILE).string();
    const auto current = engine::readRegularFile(marker, 1u << 16);
    const nlohmann::json held =
        current.ok() ? engine::json::parseOrDiscard<nlohmann::json>(current.text) : nlohmann::json();
    // Names and hashes must all match; one changed hash unpacks every bundle again. A missing
    // marker leaves held null, which never equals the object in placed.
    if (held == placed)
        return std::nullopt;
    // Another build's files would mix with these: start from an empty folder. The marker goes last, so a start cut
    // short unpacks again.
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
    std::filesystem::create_directories(folder, ec);
    if (ec)
        return "cannot make the content folder " + folder.string() + ": " + ec.message();
    std::size_t files = 0;
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        // A null bundle adds no files, yet its hash is still part of the marker, so the folder
        // counts as complete without it.
        if (!bundles[i])
            continue;
        // The filter keeps what is not read from the archive. An error returns before the marker
        // is written, so the next attempt starts over from an empty folder.
        if (auto error = bundles[i]->extractTo(
                folder.string(), [](const std::string& path) { return !BundledContent::readFromArchive(path); }))
            return "bundle " + names[i] + ": " + *error;
        files += bundles[i]->files().size();
    }
    std::string error;
    if (!engine::AtomicFile::write(marker, placed.dump(), &error))
        return "cannot write " + marker + ": " + error;
    engine::Log::info(TAG, "{} files of {} bundles placed in {}", files, names.size(), folder.string());
    return std::nullopt;
}

} // namespace

// Both progress and done are called without a check, so neither may be empty.
void BundledContent::load(const std::string& bundle, std::function<void(float)> progress, Done done) {
    AssetBundleManager& manager = core_.getAssetBundleManager();
    // Two parts: the start character's bundle, asked for as soon as the start-up bundle is there (its list names
    // the character), and the start-up bundles' files placed in the folder, which may be done already.
    auto join = std::make_shared<Join>();
    // One finish comes from the character's side, including when the bundle itself fails to load,
    // and one from whenPlaced(). Each path must call it exactly once, or done runs early or not at
    // all.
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
    whenPlaced(bundle, [join](std::optional<std::string> error) { join->finish(error); });
}

// Answers at once when the last round succeeded or its failure is still untold, joins a round that
// is running, and otherwise starts a new one. Only the call that starts a round uses its bundle
// argument.
void BundledContent::whenPlaced(const std::string& bundle, Done done) {
    if (placing_ == Placing::Done && (!placeError_ || !placeErrorTold_)) {
        if (done) {
            // Marked before the call, because done may itself call whenPlaced() to retry, and that
            // must start a new round instead of getting the same error again.
            placeErrorTold_ = true;
            done(placeError_);
        }
        return;
    }
    // Queued before any load is requested, since a bundle that is already there may be answered
    // straight away and end the round within this call.
    if (done)
        whenPlaced_.push_back(std::move(done));
    if (placing_ == Placing::Running)
        return;
    // Set before the loads for the same reason: set afterwards, it could overwrite the Done of a
    // round that had already ended.
    placing_ = Placing::Running;
    placeError_.reset();
    placeErrorTold_ = false;
    const std::vector<std::string> names{bundle, LANGUAGE_BUNDLE};
    auto both = std::make_shared<Join>();
    both->waiting = static_cast<int>(names.size());
    // Waits for both bundles even if one has failed, so place() runs only when both loads ended
    // without error.
    both->done = [this, names, alive = std::weak_ptr<int>(alive_)](std::optional<std::string> error) {
        if (alive.expired())
            return;
        if (error)
            placed(error);
        else
            place(names);
    };
    for (const std::string& name : names)
        core_.getAssetBundleManager().load(name, std::nullopt, std::nullopt, nullptr,
                                           [both](EngineBundle, const BundleError& error) { both->finish(error); });
}

void BundledContent::place(const std::vector<std::string>& names) {
    AssetBundleLoader& loader = core_.getAssetBundleManager().getLoader();
    const AssetBundleManifestInfo* manifest = loader.getManifestInfo();
    nlohmann::json hashes = nlohmann::json::object();
    // Filled in the order of names, as unpack() pairs the two by index and the start-up bundle
    // must stay first.
    std::vector<EngineBundle> bundles;
    for (const auto& name : names) {
        const auto info = loader.findBundle(name);
        if (!info || !info->getAssetBundleMeta() || !manifest) {
            // Goes through placed(), not a bare return, so that the round ends and the waiting
            // callbacks are answered.
            placed("bundle " + name + " is not loaded");
            return;
        }
        hashes[name] = manifest->getAssetBundleHash(*info->getAssetBundleMeta());
        bundles.push_back(info->getAssetBundle()); // null when deployed as none
    }
    // Writing the files is off this thread (in a window, frames go on meanwhile; headless, the next frame waits for
    // the pool as ever); opening them is back on it.
    auto work = [folder = folder_, names, bundles, hashes]() -> std::optional<std::string> {
        // An exception becomes an error text here, so ready is still set afterwards; without that,
        // frameStart() would wait for ever.
        try {
            return unpack(folder, names, bundles, hashes);
        } catch (const std::exception& e) {
            return std::string("content bundles: ") + e.what();
        }
    };
    // Run by frameStart() from the member unpacked_, so it cannot outlive this object and needs no
    // alive_ check.
    auto then = [this, first = bundles.front()](std::optional<std::string> error) {
        if (!error) {
            // Set before opened_ runs, so readFile() already serves the archive's files to it.
            startBundle_ = first;
            // opened_ runs until it has succeeded once: open_ stays false after an error, and the
            // next round tries again.
            if (!open_ && opened_) {
                try {
                    error = opened_();
                } catch (const std::exception& e) {
                    error = std::string("content bundles: ") + e.what();
                }
                open_ = !error;
            }
        }
        placed(std::move(error));
    };
    // Shared with the task, which captures nothing of this object and can still store its result
    // if the object has gone.
    auto unpacking = std::make_shared<Unpacking>();
    unpacking_ = unpacking;
    unpacked_ = std::move(then);
    BGTask::Run([work = std::move(work), unpacking] {
        unpacking->error = work();
        // The release store comes after the error is written, and pairs with the acquire load in
        // frameStart(), which then sees the whole error.
        unpacking->ready.store(true, std::memory_order_release);
    });
}

void BundledContent::frameStart() {
    if (!unpacking_ || !unpacking_->ready.load(std::memory_order_acquire))
        return;
    auto error = std::move(unpacking_->error);
    // Both members are emptied before then runs, because its callbacks may start another round
    // that fills them again; clearing them afterwards would lose that round.
    unpacking_.reset();
    auto then = std::move(unpacked_);
    unpacked_ = nullptr;
    then(std::move(error));
}

void BundledContent::placed(std::optional<std::string> error) {
    placing_ = Placing::Done;
    placeError_ = std::move(error);
    // Moved out first, so a callback that calls whenPlaced() adds to a fresh list and not to the
    // one being walked.
    auto waiting = std::move(whenPlaced_);
    whenPlaced_.clear();
    // With nobody waiting, the flag stays false and the error is left for the next caller.
    if (!waiting.empty())
        placeErrorTold_ = true;
    for (auto& done : waiting)
        done(placeError_);
}

} // namespace grove
