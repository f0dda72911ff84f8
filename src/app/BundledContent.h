// Running the desktop game from content bundles. The start-up bundle (and the language's) is loaded through the
// services facade's bundle manager while the preloader shows its progress, and its files are placed in one folder,
// the play scene's content folder; a character's own bundle is read from its archive when the character is loaded
// (ResourceLoader::loadCharacterBundle), never unpacked.
#pragma once

#include "app/CommandLine.h"
#include "assets/AssetBundleLoader.h"

#include "engine/app/FrameHook.h"

#include <atomic>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace grove {

class BaseCore;
class GCore;

// The facade's bundle settings for these options (none when they ask for no bundles).
bool configureBundles(BaseCore& core, const Options& options, const std::filesystem::path& dataDir, int screenHeight);
// The variant asked for: the options' own, else by the screen as the content folder picks its atlases' bake (v2k
// holds the half-size one; a full-size page on a small screen is four times the decoding for nothing).
std::string bundleVariantFor(const Options& options, int screenHeight);

// The initial bundle's load for the facade (BaseCore::setInitialBundleSource). Most files of the shared bundles are
// read by the facilities through file paths (fonts, streamed music, locale folders, tuning), so those are unpacked,
// once per content hash: a folder that already holds the same bundles is used as it is. Atlases and skeletons,
// the bulk of them, are read out of the archive instead (readFile), like a character's.
class BundledContent final : engine::FrameHook {
public:
    static constexpr const char* LANGUAGE_BUNDLE = "localized";
    // In the folder: which bundles (name -> content hash) it holds, written once they are all in place.
    static constexpr const char* PLACED_FILE = "bundle_content.json";

    // A file of the start-up bundle by its path inside it.
    using FileReader = std::function<std::optional<std::string>(const std::string& path)>;

    // opened runs once the folder holds the bundles' files, before the load is reported done; its error (a
    // content file that does not read) is the load's error. startCharacter names, from the start-up bundle's
    // files, the asset key of the character the play scene starts with (empty: none), whose bundle is loaded
    // before the start ends too (while the others are unpacked), so the first run never begins without its
    // character; its error is the load's error as well.
    // Hooked into engine's frames (to take over the unpacking's result) while it lives.
    BundledContent(GCore& core, engine::Engine& engine, std::filesystem::path folder,
                   std::function<std::optional<std::string>()> opened,
                   std::function<std::string(const FileReader&)> startCharacter);
    ~BundledContent() override;

    // Makes this the facade's initial bundle source.
    void install();
    // Files the play scene reads out of the start-up bundle rather than the folder.
    static bool readFromArchive(const std::string& path);
    // A file of the loaded start-up bundle (none before it has loaded, or when it has no such file).
    std::optional<std::string> readFile(const std::string& path) const;
    // Lets go of the start character's bundle once the play scene holds it itself. Idempotent.
    void releaseStartCharacter();

private:
    using Done = std::function<void(std::optional<std::string>)>;
    void load(const std::string& bundle, std::function<void(float)> progress, Done done);
    // done once the start-up bundles' files are in the folder and opened_ has run. Started by install(), as soon as
    // the bundles are there rather than once the core is set up; a failure that no one was told of yet is the
    // answer, a failure already told starts again.
    void whenPlaced(const std::string& bundle, Done done);
    void place(const std::vector<std::string>& names);
    void placed(std::optional<std::string> error);
    // Takes over a finished unpacking (the main-thread queue drains only every so often).
    void frameStart() override;

    void loadStartCharacter(const EngineBundle& startBundle, std::function<void(std::optional<std::string>)> done);

    GCore& core_;
    engine::Engine& engine_;
    std::filesystem::path folder_;
    std::function<std::optional<std::string>()> opened_;
    std::function<std::string(const FileReader&)> startCharacter_;
    std::string heldCharacter_;
    EngineBundle startBundle_;
    enum class Placing { NotStarted, Running, Done };
    Placing placing_ = Placing::NotStarted;
    std::optional<std::string> placeError_;
    bool placeErrorTold_ = false;
    std::vector<Done> whenPlaced_;
    struct Unpacking {
        std::atomic<bool> ready{false};
        std::optional<std::string> error;
    };
    std::shared_ptr<Unpacking> unpacking_; // on the background pool
    std::function<void(std::optional<std::string>)> unpacked_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
    bool open_ = false;
};

} // namespace grove
