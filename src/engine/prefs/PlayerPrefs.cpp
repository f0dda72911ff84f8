/*
 * Keeps the preferences as one JSON object in memory, loaded by the constructor and written back
 * by save(). Setters and deletions touch only that object and mark it dirty; save() does nothing
 * while it is clean. Getters check the stored kind before converting, so an odd entry in the file
 * yields the default instead of an exception.
 */
#include "engine/prefs/PlayerPrefs.h"

#include "engine/fs/AtomicFile.h"
#include "engine/fs/RegularFile.h"
#include "engine/json/BoundedJson.h"
#include "engine/log/Log.h"

#include <filesystem>


namespace engine {
namespace {

constexpr const char* TAG = "PlayerPrefs";

} // namespace

PlayerPrefs::PlayerPrefs(std::string dataDirectory) : path_(std::move(dataDirectory) + "/" + FILE_NAME) {
    AtomicFile::removeStaleTemporaries(path_);
    FileText file = readRegularFile(path_, json::limits().maxBytes);
    // No file yet is a normal start, so nothing is logged or set aside.
    if (file.status == FileText::Status::Missing)
        return;
    std::string why = file.error;
    if (file.ok()) {
        // Within the limits, or the table's dump at the next save would overflow the stack.
        auto parsed = json::parseOrDiscard<nlohmann::ordered_json>(file.text, &why);
        // Valid JSON is not enough: the lookups by key need an object, so a file holding [1, 2] is
        // treated as damaged.
        if (parsed.is_object()) {
            entries_ = std::move(parsed);
            return;
        }
        if (!parsed.is_discarded())
            why = "not a JSON object";
    }
    const std::string aside = AtomicFile::keepAside(path_);
    // The file's name only: the folder is under the player's home, and logs get shared.
    Log::error(TAG, "preferences file {} is damaged ({}); starting empty{}", FILE_NAME, why,
               aside.empty() ? std::string() : " (kept as " + std::filesystem::path(aside).filename().string() + ")");
}

std::string PlayerPrefs::getString(const std::string& key, const std::string& defaultValue) const {
    const auto it = entries_.find(key);
    return it != entries_.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}

std::int32_t PlayerPrefs::getInt(const std::string& key, std::int32_t defaultValue) const {
    const auto it = entries_.find(key);
    if (it == entries_.end() || !it->is_number_integer())
        return defaultValue;
    const auto v = it->get<std::int64_t>();
    // The file may hold a wider number: 3000000000 gives the default rather than a wrapped value.
    return v < INT32_MIN || v > INT32_MAX ? defaultValue : static_cast<std::int32_t>(v);
}

float PlayerPrefs::getFloat(const std::string& key, float defaultValue) const {
    const auto it = entries_.find(key);
    // An integer entry is not converted: after setInt("a", 2), getFloat("a") gives its default.
    return it != entries_.end() && it->is_number_float() ? static_cast<float>(it->get<double>()) : defaultValue;
}

void PlayerPrefs::setString(const std::string& key, const std::string& value) {
    entries_[key] = value;
    dirty_ = true;
}

void PlayerPrefs::setInt(const std::string& key, std::int32_t value) {
    entries_[key] = value;
    dirty_ = true;
}

void PlayerPrefs::setFloat(const std::string& key, float value) {
    // Every float fits a double exactly, so narrowing it again in getFloat() returns the same
    // value.
    entries_[key] = static_cast<double>(value);
    dirty_ = true;
}

bool PlayerPrefs::hasKey(const std::string& key) const {
    return entries_.contains(key);
}

void PlayerPrefs::deleteKey(const std::string& key) {
    if (entries_.erase(key) > 0)
        dirty_ = true;
}

void PlayerPrefs::deleteAll() {
    if (!entries_.empty())
        dirty_ = true;
    // An explicit empty object, because a default-made JSON value is null and would be rejected at
    // the next load.
    entries_ = nlohmann::ordered_json::object();
}

bool PlayerPrefs::save() {
    if (!dirty_)
        return true;
    std::string error;
    // With the replace handler, invalid UTF-8 in a string becomes a replacement character; the
    // default handler would throw.
    const std::string text = entries_.dump(1, '\t', false, nlohmann::ordered_json::error_handler_t::replace);
    if (!AtomicFile::write(path_, text, &error)) {
        Log::error(TAG, "cannot save {}: {}", FILE_NAME, error);
        return false;
    }
    dirty_ = false;
    return true;
}

} // namespace engine
