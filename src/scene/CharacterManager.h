// Loads the chosen character's configuration and announces it, so figures, sceneries, log look and axe rebuild.
#pragma once

#include "scene/CharacterConfigurationData.h"
#include "scene/EventFollowings.h"
#include "scene/ThemeLogStats.h"

#include "engine/core/Behaviour.h"
#include "engine/routine/Routine.h"
#include "game/GameTypes.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace grove {
class ResourceLoader;
}

namespace grove {

// Instance: the newest manager (it destroys an older one). CurrentCharacterData is the loaded configuration of
// CurrentCharacter from its load's end until the next load ends; the one it replaced stays alive as prevData
// while the old figures and sceneries are taken down. A load that ends after another character was chosen is
// dropped. A load fetches the character's own bundle (through the resource loader) beside its configuration and
// holds it while the character is shown; the bundle of the character it replaces is let go. A load whose bundle fails
// or that finds no configuration is logged and raises OnCharacterLoadFailed instead of OnChangeCharacter (why:
// lastLoadError): the shown character stays, and CurrentCharacter goes back to it.
class CharacterManager : public engine::Behaviour {
public:
    static constexpr const char* ASSET_EXTENSION = "asset";

    static CharacterManager* Instance() { return instance_.get(); }

    std::vector<Character> orderCharacters;
    std::vector<AssetCharacterConfig> defaultCharacterData;
    std::vector<AssetCharacterConfig> cheneseCharacterData;
    // The scene speaks Chinese (the device locale or --lang): the Chinese keys, as for the Chinese edition.
    bool chineseLocale = false;
    std::map<Character, AssetCharacterConfig> dataByCharacter;
    Character CurrentCharacter = Character::None;

    const std::vector<Character>& OrderCharacters() const { return orderCharacters; }
    const std::vector<AssetCharacterConfig>& DefaultCharacterData() const { return defaultCharacterData; }
    CharacterConfigurationData* CurrentCharacterData() const { return current_.get(); }
    // Why the last failed load failed ("Could not load AssetBundle 'knight.v4k'. Error: ..." for a bundle), set
    // before OnCharacterLoadFailed is raised.
    const std::string& lastLoadError() const { return lastLoadError_; }

    void InitializeDictionary();
    void LoadCharacterObject(Character character);
    void OnPreChangeCharacter(Character character);
    // Loads the character's configuration asset through the core's resource loader and waits for it.
    engine::Routine OnLoadingComplete(Character character);

protected:
    void awake() override;
    void start() override;
    void onDestroy() override;

private:
    // After a failed load of `failed`, unless another was chosen since: CurrentCharacter back to the shown one, then
    // OnCharacterLoadFailed.
    void keepShown(Character failed, const std::string& why);
    // Lets go of the shown character's bundle, if the loader holding it is still there.
    void releaseShownBundle();

    static inline engine::ComponentHandle<CharacterManager> instance_{};
    std::unique_ptr<CharacterConfigurationData> current_;
    std::unique_ptr<CharacterConfigurationData> prevData_;
    // The character whose configuration is current_ (None before the first load ends).
    Character shown_ = Character::None;
    // The bundle held for shown_, and the loader holding it (which the core may take down before the scene).
    std::string shownKey_;
    std::string lastLoadError_;
    ResourceLoader* bundleLoader_ = nullptr;
    std::weak_ptr<const void> bundleLoaderAlive_;
    EventFollowings followings_;
};

} // namespace grove
