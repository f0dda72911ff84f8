/*
 * Reads the characters' display data from JSON and answers lookups by character. readFiles parses
 * the list file, readList follows its entries to the per-character files, and both lists share one
 * cache, so a file named twice is parsed once. The getters go through GetCharacterConfiguration,
 * which builds its map on first use. Faults reported as TuningError leave readFiles as
 * UICharactersError.
 */
#include "ui/UICharacters.h"

#include "scene/GameplayLinks.h"
#include "scene/TuningReader.h"

#include "assets/ContentAssetDatabase.h"

#include <fmt/format.h>

namespace grove {
namespace {

UISpriteRef sprite(const nlohmann::json& record, const std::string& file, const std::string& field) {
    const auto it = record.find(field);
    if (it == record.end() || !it->is_object())
        throw UICharactersError(fmt::format("{}: {}: must be a sprite {{\"atlas\", \"region\"}}", file, field));
    TuningReader r(*it, file + ": " + field);
    UISpriteRef s{r.text("atlas"), r.text("region")};
    r.finish();
    return s;
}

// Exactly four channels, bounds included: [1, 0.5, 0] is refused for its size and [1, 0.5, 0, 1.2]
// for its last value.
glm::vec4 colour(const nlohmann::json& record, const std::string& file, const std::string& field) {
    const auto it = record.find(field);
    if (it == record.end() || !it->is_array() || it->size() != 4)
        throw UICharactersError(fmt::format("{}: {}: must be four numbers 0..1", file, field));
    glm::vec4 c;
    for (int i = 0; i < 4; ++i) {
        const auto& v = (*it)[static_cast<std::size_t>(i)];
        // The type is tested first because get<double>() on a non-number throws the JSON library's
        // own exception, which readFiles does not convert.
        if (!v.is_number() || v.get<double>() < 0.0 || v.get<double>() > 1.0)
            throw UICharactersError(fmt::format("{}: {}: must be four numbers 0..1", file, field));
        c[i] = v.get<float>();
    }
    return c;
}

std::shared_ptr<const UICharacterConfigurationData> readData(const std::filesystem::path& contentDir,
                                                             const std::string& name) {
    // The path without contentDir serves as the name in error messages.
    const std::string file = std::string(UICharacters::DATA_FOLDER) + "/" + name + ".json";
    const nlohmann::json record = TuningReader::readFile((contentDir / file).string());
    // Other readers take the other fields (the scoreboard's theme), so unknown fields are not checked here.
    TuningReader r(record, file);
    auto d = std::make_shared<UICharacterConfigurationData>();
    d->bonusPointsColor = colour(record, file, "bonusPointsColor");
    d->unlockSpirte = sprite(record, file, "unlockSpirte");
    d->activeIcon = sprite(record, file, "activeIcon");
    d->unlockedIcon = sprite(record, file, "unlockedIcon");
    d->lockedIcon = sprite(record, file, "lockedIcon");
    d->nameCode = r.text("nameCode");
    d->activeCode = r.text("activeCode");
    d->inactiveCode = r.text("inactiveCode");
    return d;
}

// Keeps the file's order and its duplicates; initialize settles which entry of a character counts.
std::vector<UICharacterConfig>
readList(const TuningReader& list, const std::string& field, const std::filesystem::path& contentDir,
         std::map<std::string, std::shared_ptr<const UICharacterConfigurationData>>& read) {
    std::vector<UICharacterConfig> out;
    const auto& entries = list.array(field);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        TuningReader e(entries[i], list.elementName(field, i));
        UICharacterConfig c;
        c.character = e.character("character");
        const std::string name = e.text("data");
        e.finish();
        // The name becomes part of a path in readData, so it is checked before a file is opened.
        if (!ContentAssetDatabase::isPlainName(name))
            e.fail("data", "must be a plain file name (a-z, 0-9, '_', '-')");
        // operator[] adds an empty pointer for a new name, and data refers to that slot, so the
        // assignment below also fills the cache for later entries.
        auto& data = read[name];
        if (!data)
            data = readData(contentDir, name);
        c.data = data;
        out.push_back(std::move(c));
    }
    return out;
}

} // namespace

Character UICharacters::GetSelectedCharacter() const {
    return core ? core->getCurrentCharacter() : Character::Character1;
}

// Const because it touches only the mutable cache. The choice of list is made once: a change of
// core, chineseLocale or the lists after the first lookup has no effect.
void UICharacters::initialize() const {
    if (isInited_)
        return;
    const bool chinese = core && core->useChineseCharacterData();
    dataByCharacter_.clear();
    // The condition groups as (chinese || chineseLocale) ? ... : .... Entries without data are
    // skipped here, which is why the getters below can dereference data unchecked.
    for (const auto& entry : chinese || chineseLocale ? cheneseCharacterData : defaultCharacterData)
        if (entry.data && entry.character != Character::None)
            dataByCharacter_.emplace(entry.character, entry); // the first entry of a character wins
    isInited_ = true;
}

// The reference points into the cache map and is valid as long as this object lives.
const UICharacterConfig& UICharacters::GetCharacterConfiguration(Character character) const {
    initialize();
    const auto it = dataByCharacter_.find(character);
    if (it == dataByCharacter_.end())
        throw UICharactersError(NO_DISPLAY_DATA + toString(character));
    return it->second;
}

const UISpriteRef& UICharacters::GetCharacterUnlockSprite(Character character) const {
    return GetCharacterConfiguration(character).data->unlockSpirte;
}

// Throws like any lookup if the selected character has no entry.
glm::vec4 UICharacters::GetSelectedBonusPointsColor() const {
    return GetCharacterConfiguration(GetSelectedCharacter()).data->bonusPointsColor;
}

std::shared_ptr<const UICharacters> UICharacters::readFiles(const std::filesystem::path& contentDir,
                                                            const CoreLink* core, bool chineseLocale) {
    try {
        const nlohmann::json doc = TuningReader::readFile((contentDir / LIST_FILE).string());
        TuningReader list(doc, LIST_FILE);
        auto out = std::make_shared<UICharacters>();
        out->core = core;
        out->chineseLocale = chineseLocale;
        const auto& order = list.array("orderCharacters");
        for (std::size_t i = 0; i < order.size(); ++i) {
            // TuningReader reads fields by name, so the bare array element is wrapped in an
            // object; elementName still makes the message point at the element.
            const nlohmann::json wrapped = {{"character", order[i]}};
            out->orderCharacters.push_back(
                TuningReader(wrapped, list.elementName("orderCharacters", i)).character("character"));
        }
        // Lives only for this call; the configs hold their own shared_ptr to the data.
        std::map<std::string, std::shared_ptr<const UICharacterConfigurationData>> read;
        out->defaultCharacterData = readList(list, "defaultCharacterData", contentDir, read);
        out->cheneseCharacterData = readList(list, "cheneseCharacterData", contentDir, read);
        list.finish();
        return out;
    } catch (const TuningError& e) {
        throw UICharactersError(e.what());
    }
}

} // namespace grove
