/*
 * Reads typed values from the store and falls back to the caller's default when a value has the
 * wrong kind. The typed getters all go through read, and getCurrentCharacter adds a range check on
 * top. Both share warned_, so a key is logged at most once whichever check rejects it.
 */
#include "game/ProgressStore.h"

#include "engine/log/Log.h"

namespace grove {
namespace {

constexpr const char* kTag = "GCore";

} // namespace

// Catches only the wrong-kind error; other exceptions from the store reach the caller.
template <class T> T ProgressStore::read(const std::string& key, T defaultValue, const char* kind) const {
    try {
        return store_.get(key, defaultValue);
    } catch (const InvalidCastError&) {
        // The value itself is not logged: it comes from outside and may be large.
        if (warned_.insert(key).second)
            engine::Log::warn(kTag, "stored \"{}\" is not a {}; reading the default", key, kind);
        return defaultValue;
    }
}

std::string ProgressStore::getCharKey(Character character, const std::string& base) {
    return base + std::to_string(static_cast<int>(character));
}

std::int64_t ProgressStore::getLong(const std::string& key, std::int64_t defaultValue) const {
    return read<std::int64_t>(key, defaultValue, "long");
}

std::int32_t ProgressStore::getInt(const std::string& key, std::int32_t defaultValue) const {
    return read<std::int32_t>(key, defaultValue, "int");
}

bool ProgressStore::getBool(const std::string& key, bool defaultValue) const {
    return read<bool>(key, defaultValue, "bool");
}

Character ProgressStore::getCurrentCharacter() const {
    const std::int32_t value = getInt(PREF_CHAR, static_cast<std::int32_t>(Character::Character1));
    // Checked as a plain number before the cast, so callers never receive a character outside the
    // playable range.
    if (value < static_cast<std::int32_t>(Character::Character1) ||
        value > static_cast<std::int32_t>(Character::Character6)) {
        if (warned_.insert(PREF_CHAR).second)
            engine::Log::warn(kTag, "stored character {} is out of range; reading Character1", value);
        return Character::Character1;
    }
    return static_cast<Character>(value);
}

} // namespace grove
