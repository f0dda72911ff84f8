// Validates the data assets of a content tree against the schemas its schemas/index.json assigns to them.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace grove::baker {

class DataValidator {
public:
    // root holds schemas/index.json and the schema files it names.
    explicit DataValidator(std::filesystem::path root);

    // Problems of one file (path relative to root), each prefixed with that path; empty when valid.
    // A file no schema claims is a problem too: unvalidated data must not slip into a build.
    std::vector<std::string> validateFile(const std::string& relPath) const;

    // The schema file name assigned to relPath, or empty.
    std::string schemaFor(const std::string& relPath) const;

private:
    std::filesystem::path root_;
    std::vector<std::pair<std::string, std::string>> rules_; // glob pattern, schema file
};

// '*' matches any run of characters except '/'.
bool globMatch(const std::string& pattern, const std::string& text);

} // namespace grove::baker
