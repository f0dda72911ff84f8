// What the gameplay scene asks of the game core, the screens and the audio, as plain function objects.
#pragma once

#include "scene/CharacterConfigurationData.h"

#include "engine/physics/PhysicsTypes.h"
#include "game/LogGroup.h"

#include <glm/glm.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace grove {

class CharacterConfigAsset;
class ResourceLoader;

// The end-of-run result as handed to the game-over screen (opaque here: the scene only passes it on).
struct GameEndedOutcome {
    std::any result;
    // The end-of-run flow played an interstitial ad before answering.
    bool adPlayed = false;
};

// The scene's objects call out through these so that they can be built and tested before (and apart from)
// the core, the screen stack and the audio manager; the start-up code fills them in once. An absent
// function is simply not called (a query that is absent answers false / nothing). Main thread only.
struct GameplayLinks {
    // Game core.
    std::function<bool()> coreInited;
    std::function<void()> onGameStarted;
    std::function<LogGroup(int multiplier)> getNewLogGroup;
    std::function<int(bool isCentralHit)> onLogHit;
    // Runs the end-of-run flow; onResult comes back with the result, onRate when a review should be asked.
    std::function<void(std::function<void(GameEndedOutcome)> onResult, std::function<void(std::any rater)> onRate)>
        onGameEnded;
    std::function<void(bool show)> showBanner;
    std::function<Character()> getCurrentCharacter;
    // The Chinese edition or a Chinese device locale: the characters' Chinese asset keys are used.
    std::function<bool()> useChineseCharacterData;
    // The core's loader of character configuration assets (it outlives the scene).
    std::function<ResourceLoader*()> getCharacterResourceLoader;
    // Builds a character's figures, sceneries and axe offset from its loaded configuration asset; nothing when
    // the asset does not describe a character.
    std::function<std::unique_ptr<CharacterConfigurationData>(const std::string& assetKey,
                                                              const CharacterConfigAsset& asset)>
        loadCharacterConfiguration;
    // Registers the core's sound and game-services login callbacks that the settings screen and audio follow.
    std::function<void()> registerCoreCallbacks;
    // A run has started and not ended (the screens ask before pausing).
    std::function<bool()> hasGameStarted;
    // The unlocked character the player has not seen yet, None when there is none.
    std::function<Character()> hasUnseenCharacter;
    // The services facade lets the platform's back action reach the screens.
    std::function<bool()> isBackActionEnabled;

    // Screens.
    std::function<void(std::any result)> openGameOverScreen;
    std::function<void(std::any rater)> openReviewScreen;
    std::function<void(int groupCount, int totalLogs)> showScoreboard;
    std::function<bool()> scoreboardAnimating;
    // Animates one mini log of the scoreboard away; done runs at the animation's end (at once when absent).
    std::function<void(std::function<void()> done)> animateScoreboardItem;
    // The rating display shows its forced top rating for the group that ends next.
    std::function<void()> forceRating;
    // Ends the scene transitioner's wait for the scene to confirm it is ready.
    std::function<void()> confirmSceneReady;

    // Physics: every shape on the layers of layerMask overlapping the sphere, in the order found.
    std::function<std::vector<engine::physics::ColliderId>(glm::vec3 centre, float radius, std::uint32_t layerMask)>
        overlapSphere;
    std::function<void(engine::physics::ColliderId shape, bool enabled)> setColliderEnabled;

    // Audio.
    std::function<void()> startBackgroundMusic;
    std::function<void(std::function<void()> done)> stopBackgroundMusic;
    std::function<void(bool fromTNT)> playGameOverSound;
    std::function<void()> playChopSound;
    // A log got past the player.
    std::function<void()> playMissedSound;
    // 1 for rage, 2 for god.
    std::function<void(int mode)> playModeChangeSound;

    // The links of the process.
    static GameplayLinks& current();
    // Back to all-absent (tests).
    static void reset();
};

} // namespace grove
