#include "game/ProgressStore.h"

#include "engine/log/Log.h"

namespace grove {
namespace {

constexpr const char* kTag = "GCore";

template <class T> T readOrDefault(Storage2& store, const std::string& key, T defaultValue, const char* kind) {
    try {
        return store.get(key, defaultValue);
    } catch (const InvalidCastError&) {
        // The value itself is not logged: it comes from outside and may be large.
        engine::Log::warn(kTag, "stored \"{}\" is not a {}; reading the default", key, kind);
        return defaultValue;
    }
}

} // namespace

std::string ProgressStore::getCharKey(Character character, const std::string& base) {
    return base + std::to_string(static_cast<int>(character));
}

std::int64_t ProgressStore::getLong(const std::string& key, std::int64_t defaultValue) const {
    return readOrDefault<std::int64_t>(store_, key, defaultValue, "long");
}

std::int32_t ProgressStore::getInt(const std::string& key, std::int32_t defaultValue) const {
    return readOrDefault<std::int32_t>(store_, key, defaultValue, "int");
}

bool ProgressStore::getBool(const std::string& key, bool defaultValue) const {
    return readOrDefault<bool>(store_, key, defaultValue, "bool");
}

Character ProgressStore::getCurrentCharacter() const {
    const std::int32_t value = getInt(PREF_CHAR, static_cast<std::int32_t>(Character::Character1));
    if (value < static_cast<std::int32_t>(Character::Character1) ||
        value > static_cast<std::int32_t>(Character::Character6)) {
        engine::Log::warn(kTag, "stored character {} is out of range; reading Character1", value);
        return Character::Character1;
    }
    return static_cast<Character>(value);
}

} // namespace grove
