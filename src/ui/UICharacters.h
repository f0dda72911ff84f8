// The characters' display data shared by the menus and the HUD: names, icons and the colour of their "+N" texts.
#pragma once

#include "game/GameTypes.h"

#include <glm/glm.hpp>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace grove {

struct CoreLink;

// An atlas region by name.
struct UISpriteRef {
    std::string atlas;
    std::string region;
};

// One character's display data (data/ui/characters/<name>.json).
struct UICharacterConfigurationData {
    glm::vec4 bonusPointsColor{1.0f};
    UISpriteRef unlockSpirte;
    UISpriteRef activeIcon;
    UISpriteRef unlockedIcon;
    UISpriteRef lockedIcon;
    std::string nameCode;
    std::string activeCode;
    std::string inactiveCode;
};

struct UICharacterConfig {
    Character character = Character::None;
    std::shared_ptr<const UICharacterConfigurationData> data;
};

class UICharactersError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lists are read once and then only looked up. The map by character is built at the first lookup from the
// Chinese list when the scene speaks Chinese (chineseLocale) or the scene's core link reports the Chinese edition,
// else from the default one; the first entry of a character wins. Shared immutable once read: hold it as
// shared_ptr<const UICharacters>. Main thread only.
class UICharacters {
public:
    static constexpr const char* LIST_FILE = "data/ui/ui_characters.json";
    static constexpr const char* DATA_FOLDER = "data/ui/characters";
    static constexpr const char* NO_DISPLAY_DATA = "No display data for ";

    std::vector<Character> orderCharacters;
    std::vector<UICharacterConfig> defaultCharacterData;
    std::vector<UICharacterConfig> cheneseCharacterData;
    // The scene's language is Chinese (the device locale, or --lang).
    bool chineseLocale = false;

    const std::vector<Character>& OrderCharacters() const { return orderCharacters; }
    const std::vector<UICharacterConfig>& DefaultCharacterData() const { return defaultCharacterData; }

    // The scene's core link the selection and the choice of list are asked of; null: Character1 and the default list.
    const CoreLink* core = nullptr;

    // The core's current character (Character1 when no core is linked).
    Character GetSelectedCharacter() const;
    // Throws UICharactersError(NO_DISPLAY_DATA + name) for a character without an entry.
    const UICharacterConfig& GetCharacterConfiguration(Character character) const;
    const UISpriteRef& GetCharacterUnlockSprite(Character character) const;
    glm::vec4 GetSelectedBonusPointsColor() const;

    // The list file and every per-character file it names, under contentDir; a fault is a UICharactersError
    // naming the file and the field. core (may be null) must outlive the result.
    static std::shared_ptr<const UICharacters> readFiles(const std::filesystem::path& contentDir,
                                                         const CoreLink* core = nullptr, bool chineseLocale = false);

private:
    void initialize() const;

    // A lookup cache, not state: built from the lists at the first lookup.
    mutable std::map<Character, UICharacterConfig> dataByCharacter_;
    mutable bool isInited_ = false;
};

} // namespace grove
