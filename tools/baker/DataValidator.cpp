/*
 * Maps a data file to a schema by glob and runs the schema over it. The constructor loads the
 * ordered rule list from the index and throws if that is malformed; validateFile then picks the
 * schema, parses the file and returns its errors as text. Nothing is cached beyond the rules.
 */
#include "DataValidator.h"

#include "BakeError.h"
#include "JsonFile.h"
#include "SchemaValidator.h"

namespace grove::baker {

bool globMatch(const std::string& pattern, const std::string& text) {
    std::size_t p = 0, t = 0, star = std::string::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string::npos && text[mark] != '/') {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over at the end may match nothing.
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

DataValidator::DataValidator(std::filesystem::path root) : root_(std::move(root)) {
    const auto indexPath = root_ / "schemas" / "index.json";
    const auto index = readJsonFile(indexPath);
    if (!index.contains("rules") || !index["rules"].is_array())
        throw BakeError(indexPath.string() + ": field 'rules': missing or not an array");
    for (const auto& rule : index["rules"]) {
        if (!rule.contains("match") || !rule.contains("schema") || !rule["match"].is_string() ||
            !rule["schema"].is_string())
            throw BakeError(indexPath.string() + ": every rule needs the strings 'match' and 'schema'");
        rules_.emplace_back(rule["match"].get<std::string>(), rule["schema"].get<std::string>());
    }
}

std::string DataValidator::schemaFor(const std::string& relPath) const {
    // The first matching rule wins, so the index must list specific patterns before general ones.
    for (const auto& [pattern, schema] : rules_)
        if (globMatch(pattern, relPath))
            return schema;
    return {};
}

std::vector<std::string> DataValidator::validateFile(const std::string& relPath) const {
    const std::string schemaName = schemaFor(relPath);
    if (schemaName.empty())
        return {relPath + ": no schema in schemas/index.json matches this file"};
    nlohmann::ordered_json data;
    try {
        data = readJsonFile(root_ / relPath);
    } catch (const BakeError&) {
        // readJsonFile names the absolute path; the relative one is what the author knows.
        try {
            data = nlohmann::ordered_json::parse(readBinaryFile(root_ / relPath));
        } catch (const nlohmann::json::parse_error& e) {
            return {relPath + ": invalid JSON: " + e.what()};
        } catch (const BakeError&) {
            return {relPath + ": cannot open file"};
        }
    }
    // The schema is read outside the try, so a missing or broken one escapes as a BakeError
    // instead of being listed as a fault of the data file.
    const SchemaValidator validator(readJsonFile(root_ / "schemas" / schemaName));
    std::vector<std::string> errors;
    for (const auto& e : validator.validate(data))
        errors.push_back(relPath + ": " + e);
    return errors;
}

} // namespace grove::baker
