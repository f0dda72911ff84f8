// The stored-preferences table: named text, integer and float entries kept in one file of the data
// directory.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>

namespace engine {

// Main thread only. Changes live in memory until save(); the file is replaced atomically, so a crash
// leaves the previous or the new table, never a mix.
class PlayerPrefs {
public:
    static constexpr const char* FILE_NAME = "prefs.json";

    // Loads dataDirectory + "/" + FILE_NAME. A missing file gives an empty table; a file that cannot be
    // read or parsed, is not a regular file or is beyond the JSON limits is renamed aside (".bad-" + UTC time
    // stamp) so the next save cannot destroy it.
    explicit PlayerPrefs(std::string dataDirectory);

    // A missing entry, or one of another kind, gives the default.
    std::string getString(const std::string& key, const std::string& defaultValue = "") const;
    std::int32_t getInt(const std::string& key, std::int32_t defaultValue = 0) const;
    float getFloat(const std::string& key, float defaultValue = 0.0f) const;

    void setString(const std::string& key, const std::string& value);
    void setInt(const std::string& key, std::int32_t value);
    void setFloat(const std::string& key, float value);

    bool hasKey(const std::string& key) const;
    void deleteKey(const std::string& key);
    void deleteAll();

    // Writes the table when it changed since the last save; false (logged) when the write failed,
    // in which case the changes stay pending for the next save.
    bool save();

    const std::string& filePath() const { return path_; }

private:
    std::string path_;
    nlohmann::ordered_json entries_ = nlohmann::ordered_json::object();
    bool dirty_ = false;
};

} // namespace engine
