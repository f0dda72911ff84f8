// The configured values of the game core: store password, store and game-services identifiers, consent values.
#pragma once

#include <optional>
#include <string>

namespace grove {

// Built-in defaults are the shipped values; a build or a test replaces them before the core is first used
// (GCore::setSettings). Nothing here is ever logged.
struct CoreSettings {
    // Password of the progress store "tsl". Changing it makes existing saves unreadable.
    std::string storagePassword = "#Rw!9pLq%Tz7&uKe*2N";
    // The app's package identifier (the Chinese edition is "com.quillmark.kestrel3cn").
    std::string packageIdentifier = "com.quillmark.kestrel3";
    // This game's store pages.
    std::string cleaveProtocol = "gcleave";
    std::string cleaveAppStoreId = "1153914827";
    std::string cleaveChineseAppStoreId = "1235081796";
    std::string cleaveAndroidId = "com.quillmark.kestrel3";
    // The cross-promoted game's store pages.
    std::string ferryProtocol = "ferrystk";
    std::string ferryAppStoreId = "1067450293";
    std::string ferryAndroidId = "com.quillmark.ferry";
    // Leaderboards: Game Center ids, then the game-services ids of Android builds.
    std::string iosBestRunLeaderboardId = "grp.bestrun2";
    std::string iosHighScoreLeaderboardId = "grp.grovehigh";
    std::string androidBestRunLeaderboardId = "CgkI5LmS3c0bEAIQAQ";
    std::string androidHighScoreLeaderboardId = "CgkI5LmS3c0bEAIQAg";
    // Ad consent: the privacy-policy page (path "/privacypolicy.html") and the ad network publisher id.
    std::string privacyPolicyUrl = "https://www.quillmark.com/privacypolicy.html";
    std::string publisherId = "pub-7361520948204612";
    // The content folder the simulator reads character assets from (the build's, or --content-dir).
    std::string contentDirectory;
    // Seeds the log generator so that runs repeat (tools, automated play); unset: a fresh random seed.
    std::optional<int> generatorSeed;
};

} // namespace grove
