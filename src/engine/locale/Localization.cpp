/*
 * Turns JSON files into locale tables, merges them by code and answers text lookups from the one
 * table chosen as current. Texts go from loadDirectory through LocaleTable::parse into addTable; a
 * LocaleRequest then drives select, which stores an index into tables_ and copies the chosen
 * names. Adding a table drops that index, so select has to run after the last load: until then
 * find returns nothing and localize gives back the key.
 */
#include "engine/locale/Localization.h"

#include "engine/json/BoundedJson.h"

#include "engine/log/Log.h"

#include <algorithm>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <stdexcept>

namespace engine::locale {
namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    // The unsigned char parameter matters: std::tolower is undefined for the negative values a
    // plain char can hold for non-ASCII bytes.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string upper(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return out;
}

// "zh-cn" gives "zh"; without a hyphen find returns npos and the whole code is kept. The result is
// a view into the argument, which must outlive it.
std::string_view languageOf(std::string_view code) {
    return code.substr(0, code.find('-'));
}

} // namespace

LocaleTable LocaleTable::parse(std::string_view json, const std::string& name) {
    auto fail = [&](const std::string& why) { return std::runtime_error(std::string(ERR_PARSE) + name + ": " + why); };
    nlohmann::json j;
    try {
        j = engine::json::parse<nlohmann::json>(json);
    } catch (const std::exception& e) {
        throw fail(e.what());
    }
    if (!j.is_object())
        throw fail("not an object");
    LocaleTable t;
    auto text = [&](const char* field) {
        const auto it = j.find(field);
        return it != j.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    t.language = text("language");
    // Lower case here lets select, which lowers the request too, compare codes with plain
    // equality.
    t.code = lower(text("code"));
    t.region = text("region");
    if (t.code.empty())
        throw fail("no \"code\"");
    const auto entries = j.find("entries");
    if (entries == j.end() || !entries->is_object())
        throw fail("no \"entries\" object");
    for (const auto& [key, value] : entries->items())
        if (value.is_string())
            t.entries.emplace(key, value.get<std::string>());
        else
            Log::warn("locale", "{}: entry '{}' is not a text; skipped", name, key);
    return t;
}

LocaleRequest parseLocaleName(std::string_view name) {
    // Cuts the encoding or modifier before the comparison, so "C.UTF-8" counts as "C" and
    // "de_DE@euro" becomes "de_DE".
    name = name.substr(0, name.find_first_of(".@"));
    if (name.empty() || name == "C" || name == "POSIX")
        return {};
    const auto sep = name.find_first_of("-_");
    LocaleRequest r;
    if (sep == std::string_view::npos) {
        r.code = lower(name);
        return r;
    }
    r.region = upper(name.substr(sep + 1));
    r.code = lower(name.substr(0, sep)) + "-" + lower(r.region);
    return r;
}

LocaleRequest requestFromEnvironment(const std::function<const char*(const char*)>& env) {
    // The first variable with a value decides even when it is "C": the empty request is returned
    // and later variables are not consulted.
    for (const char* var : {"LC_ALL", "LC_MESSAGES", "LANG"})
        if (const char* v = env(var); v && *v)
            return parseLocaleName(v);
    return {};
}

bool isLocaleChinese(std::string_view languageName, std::string_view regionCode, std::string_view languageCode) {
    const std::string name = lower(languageName), region = lower(regionCode), code = lower(languageCode);
    if (!name.empty() && name.find("chinese") != std::string::npos)
        return true;
    if (!region.empty() && region == "cn")
        return true;
    for (const char* c : {"zh-cn", "zh-tw", "zh-hk", "zh-sg"})
        if (code == c)
            return true;
    return false;
}

void Localization::loadDirectory(const std::filesystem::path& dir) {
    std::error_code ec;
    std::vector<std::filesystem::path> files;
    // With ec, a folder that cannot be opened gives an empty iteration instead of an exception,
    // and the check after the loop reports it.
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file() && e.path().extension() == ".json")
            files.push_back(e.path());
    if (ec) {
        Log::warn("locale", "no locale tables in {}: {}", dir.string(), ec.message());
        return;
    }
    // Directory order is unspecified, yet order counts: a later table wins a merge, and select
    // falls back to the first table.
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        std::ifstream in(f, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        try {
            addTable(LocaleTable::parse(s.str(), f.filename().string()));
        } catch (const std::exception& e) {
            Log::error("locale", "{}", e.what());
        }
    }
}

void Localization::addTable(LocaleTable table) {
    // The names copied by the last select stay as they were; only the index is dropped.
    current_.reset();
    // Merging in place keeps the table's position, and so its rank in select's scans. Old {a: 1,
    // b: 2} with new {b: 3} gives {a: 1, b: 3}.
    for (auto& t : tables_) {
        if (t.code != table.code)
            continue;
        // Same language: the new table's names and entries win, the old table's other keys stay.
        t.language = std::move(table.language);
        t.region = std::move(table.region);
        for (auto& [key, text] : table.entries)
            t.entries.insert_or_assign(key, std::move(text));
        return;
    }
    tables_.push_back(std::move(table));
}

bool Localization::select(const LocaleRequest& request) {
    current_.reset();
    const std::string code = lower(request.code);
    auto first = [&](auto matches) -> std::optional<std::size_t> {
        for (std::size_t i = 0; i < tables_.size(); ++i)
            if (matches(tables_[i]))
                return i;
        return std::nullopt;
    };
    if (!code.empty())
        current_ = first([&](const LocaleTable& t) { return t.code == code; });
    // Each fallback runs only while nothing is chosen. With tables "en" and "zh-cn", "zh-tw"
    // matches no code but shares "zh", so index 1 is taken; "fr" goes on to "en".
    if (!current_ && !code.empty())
        current_ = first([&](const LocaleTable& t) { return languageOf(t.code) == languageOf(code); });
    if (!current_)
        current_ = first([](const LocaleTable& t) { return t.code == DEFAULT_CODE; });
    if (!current_ && !tables_.empty())
        current_ = 0;
    if (!current_) {
        language_.clear();
        region_.clear();
        code_.clear();
        return false;
    }
    const LocaleTable& chosen = tables_[*current_];
    language_ = chosen.language;
    code_ = chosen.code;
    // The requested region survives only if the language was met: "en-GB" on an "en" table with
    // region "US" reports "GB", while "fr-CA" falling back to that table reports "US".
    region_ = !request.region.empty() && languageOf(code) == languageOf(chosen.code) ? request.region : chosen.region;
    return true;
}

std::optional<std::string> Localization::find(std::string_view key) const {
    if (!current_)
        return std::nullopt;
    const auto& entries = tables_[*current_].entries;
    const auto it = entries.find(key);
    if (it == entries.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

std::string Localization::localize(std::string_view key) const {
    return find(key).value_or(std::string(key));
}

bool Localization::isLocaleChinese() const {
    // The qualifier is needed because this member hides the namespace function of the same name.
    // The stored region may come from the request, so "en-CN" on an "en" table yields true.
    return locale::isLocaleChinese(language_, region_, code_);
}

} // namespace engine::locale
