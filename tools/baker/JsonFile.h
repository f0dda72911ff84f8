// Reading and writing the baker's JSON files with errors that name the file.
#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>

namespace grove::baker {

// Parses a JSON file; a missing file or a syntax error becomes a BakeError naming the file.
nlohmann::ordered_json readJsonFile(const std::filesystem::path& path);

// Writes text atomically enough for a build step: into a sibling temporary, then renamed.
void writeTextFile(const std::filesystem::path& path, const std::string& text);
void writeBinaryFile(const std::filesystem::path& path, const std::string& bytes);
std::string readBinaryFile(const std::filesystem::path& path);

// Stable JSON text: two-space indent and a final newline, so identical data gives identical bytes.
std::string dumpJson(const nlohmann::ordered_json& value);

} // namespace grove::baker
