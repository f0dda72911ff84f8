/*
 * Moves whole files between disk and memory and turns failed opens, writes and parses into
 * BakeErrors. readJsonFile builds on readBinaryFile, and writeTextFile is writeBinaryFile under
 * another name, so text keeps its line endings.
 */
#include "JsonFile.h"

#include "BakeError.h"

#include <fstream>
#include <sstream>

namespace grove::baker {

std::string readBinaryFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw BakeError(path.string() + ": cannot open file");
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// An empty file reads as an empty string and then fails here as invalid JSON.
nlohmann::ordered_json readJsonFile(const std::filesystem::path& path) {
    const std::string text = readBinaryFile(path);
    try {
        return nlohmann::ordered_json::parse(text);
    } catch (const nlohmann::json::parse_error& e) {
        throw BakeError(path.string() + ": invalid JSON: " + e.what());
    }
}

void writeBinaryFile(const std::filesystem::path& path, const std::string& bytes) {
    if (path.has_parent_path())
        std::filesystem::create_directories(path.parent_path());
    // The temporary sits in the target's own directory, so the rename stays within one filesystem.
    const std::filesystem::path tmp = path.string() + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (!out)
            throw BakeError(path.string() + ": cannot write file");
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out)
            throw BakeError(path.string() + ": write failed");
    }
    // The stream's scope has ended, so its buffer is flushed and the file closed before the
    // rename.
    std::filesystem::rename(tmp, path);
}

void writeTextFile(const std::filesystem::path& path, const std::string& text) {
    writeBinaryFile(path, text);
}

std::string dumpJson(const nlohmann::ordered_json& value) {
    return value.dump(2) + "\n";
}

} // namespace grove::baker
