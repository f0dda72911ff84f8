// Localised texts: tables per language loaded from content, the current language chosen from --lang or the environment.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine::locale {

// One language's table (locale/<code>.json: {"language", "code", "region", "entries": {key: text}}).
struct LocaleTable {
    static constexpr const char* ERR_PARSE = "Locale table could not be read: ";

    std::string language; // "English", "ChineseSimplified"
    std::string code;     // "en", "zh-cn" (lower case)
    std::string region;   // "US", "CN"
    std::map<std::string, std::string, std::less<>> entries;

    // Throws std::runtime_error(ERR_PARSE + name + ": " + reason) for bad JSON or a missing code.
    static LocaleTable parse(std::string_view json, const std::string& name);
};

// A requested locale: language code (lower case, "-" separated: "zh-cn", "en") and region ("CN"), either may
// be empty.
struct LocaleRequest {
    std::string code;
    std::string region;
};

// "zh_CN.UTF-8", "en-GB", "C", "POSIX"... into a request; "C"/"POSIX"/empty give an empty request.
LocaleRequest parseLocaleName(std::string_view name);
// --lang when given, else LC_ALL, LC_MESSAGES, LANG (the first set and not empty).
LocaleRequest requestFromEnvironment(const std::function<const char*(const char*)>& env);

// True when the language name contains "chinese", or the region is "cn", or the code is one of "zh-cn",
// "zh-tw", "zh-hk", "zh-sg", all compared in lower case; empty values never match.
bool isLocaleChinese(std::string_view languageName, std::string_view regionCode, std::string_view languageCode);

class Localization {
public:
    static constexpr const char* DEFAULT_CODE = "en";

    // Reads every *.json of dir (content's "locale" folder); a table that fails to parse is logged and skipped.
    // Tables are found by their "code" field, so nothing outside the folder is ever opened.
    void loadDirectory(const std::filesystem::path& dir);
    // A table whose code is already there is merged into it: its names and entries win, other keys stay.
    void addTable(LocaleTable table);
    std::size_t tableCount() const { return tables_.size(); }

    // Picks the table for the request: the same code, else the same language ("zh-tw" takes "zh-cn" when it is
    // the only Chinese table), else "en", else the first table. Returns false when no table was loaded.
    bool select(const LocaleRequest& request);

    // The current language's name ("English"), region ("US", the request's region when it gave one) and code.
    const std::string& languageName() const { return language_; }
    const std::string& regionCode() const { return region_; }
    const std::string& languageCode() const { return code_; }

    // The text of key in the current language, or nullopt (also for an empty text).
    std::optional<std::string> find(std::string_view key) const;
    // The text, or the key itself when there is none.
    std::string localize(std::string_view key) const;
    bool isLocaleChinese() const;

private:
    std::vector<LocaleTable> tables_;
    // An index, not a pointer into tables_, so a copy reads its own tables.
    std::optional<std::size_t> current_;
    std::string language_, region_, code_;
};

} // namespace engine::locale
