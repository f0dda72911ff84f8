// Whole-file reads and writes for test fixtures.
#pragma once

#include <filesystem>
#include <string>

namespace grove::test {

// The file's bytes; empty when it cannot be read.
std::string readFile(const std::filesystem::path& path);
// Replaces the file's bytes, making its folder first when missing.
void writeFile(const std::filesystem::path& path, const std::string& bytes);

} // namespace grove::test
