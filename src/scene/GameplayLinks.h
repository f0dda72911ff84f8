// What the gameplay scene asks of the game core, the screens, the physics world and the audio: narrow link
// structs held as scene services (world.services().get<CoreLink>() and so on).
#pragma once

#include "scene/CharacterConfigurationData.h"
#include "scene/Hook.h"

#include "engine/physics/PhysicsTypes.h"
#include "game/CharacterData.h"
#include "game/GameEndedResult.h"
#include "game/LogGroup.h"

#include <glm/glm.hpp>

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace grove {

class CharacterConfigAsset;
class ResourceLoader;

// The scene's objects call out through these so that they can be built and tested before (and apart from) the
// core, the screen stack and the audio manager. Each scene gets its own set, linked when the scene is built, and
// loses it with the scene; an unlinked member does nothing and answers nothing. Main thread only.

// Runs an unlinked done callback at once, so a flow waiting on it goes on.
inline void runAtOnce(const std::function<void()>& done) {
    if (done)
        done();
}

// The game core (it outlives every scene, so its links may hold it).
struct CoreLink {
    Hook<bool()> coreInited;
    Hook<void()> onGameStarted;
    // Nothing when no core is linked.
    Hook<std::optional<LogGroup>(int multiplier)> getNewLogGroup;
    Hook<int(bool isCentralHit)> onLogHit;
    // Runs the end-of-run flow; onResult comes back with the result, onRate (with a Rater) when a review should
    // be asked.
    Hook<void(std::function<void(GameEndedResult)> onResult, std::function<void(std::any rater)> onRate)> onGameEnded;
    Hook<void(bool show)> showBanner;
    // The first character while no core says otherwise.
    Hook<Character()> getCurrentCharacter = [] { return Character::Character1; };
    // The Chinese edition or a Chinese device locale: the characters' Chinese asset keys are used.
    Hook<bool()> useChineseCharacterData;
    // The core's loader of character configuration assets (it outlives the scene); null when unlinked.
    Hook<ResourceLoader*()> getCharacterResourceLoader;
    // Registers the core's sound and game-services login callbacks that the settings screen and audio follow.
    Hook<void()> registerCoreCallbacks;
    // A run has started and not ended (the screens ask before pausing).
    Hook<bool()> hasGameStarted;
    // The unlocked character the player has not seen yet, None when there is none.
    Hook<Character()> hasUnseenCharacter;
    // The services facade lets the platform's back action reach the screens.
    Hook<bool()> isBackActionEnabled;
    // The characters screen's questions: a character's description (unlinked: unlocked, threshold 0), the choice,
    // and the all-time total the progress tree grows with.
    Hook<CharacterData(Character character)> getCharacterData;
    Hook<void(Character character)> setCurrentCharacter;
    Hook<long long()> getTotalScore;
};

// The screen stack and the scoreboard.
struct ScreensLink {
    Hook<void(GameEndedResult result)> openGameOverScreen;
    Hook<void(std::any rater)> openReviewScreen;
    Hook<void(int groupCount, int totalLogs)> showScoreboard;
    Hook<bool()> scoreboardAnimating;
    // Animates one mini log of the scoreboard away; done runs at the animation's end (at once when unlinked).
    Hook<void(std::function<void()> done)> animateScoreboardItem = runAtOnce;
    // The rating display shows its forced top rating for the group that ends next.
    Hook<void()> forceRating;
    // Ends the scene transitioner's wait for the scene to confirm it is ready.
    Hook<void()> confirmSceneReady;
};

// The axe's probe into the physics world.
struct PhysicsProbe {
    // Every shape on the layers of layerMask overlapping the sphere, in the order found, into out (the caller
    // keeps the list, so a swing's probe allocates nothing).
    Hook<void(glm::vec3 centre, float radius, std::uint32_t layerMask, std::vector<engine::physics::ColliderId>& out)>
        overlapSphere;
    Hook<void(engine::physics::ColliderId shape, bool enabled)> setColliderEnabled;
};

// The run's music and the gameplay sounds.
struct SoundLink {
    Hook<void()> startBackgroundMusic;
    // done runs when the music has faded (at once when unlinked).
    Hook<void(std::function<void()> done)> stopBackgroundMusic = runAtOnce;
    Hook<void(bool fromTNT)> playGameOverSound;
    Hook<void()> playChopSound;
    // A log got past the player.
    Hook<void()> playMissedSound;
    // 1 for rage, 2 for god.
    Hook<void(int mode)> playModeChangeSound;
};

// Turns a loaded character configuration asset into the scene's figures, sceneries and axe offset.
struct CharacterBuilder {
    // Nothing when the asset does not describe a character (or nothing is linked).
    Hook<std::unique_ptr<CharacterConfigurationData>(const std::string& assetKey, const CharacterConfigAsset& asset)>
        loadCharacterConfiguration;
};

} // namespace grove
