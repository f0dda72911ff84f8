// Temporary directories and small file helpers shared by the baker tests.
#pragma once

#include <filesystem>
#include <string>

namespace bakertest {

// A fresh directory under the system temp dir, removed when the object goes away.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

void writeFile(const std::filesystem::path& path, const std::string& text);
std::string readFile(const std::filesystem::path& path);

// Runs a shell command line and returns its exit status; stdout and stderr go to `output`.
int runCommand(const std::string& command, std::string& output);

std::filesystem::path buildDir();
std::filesystem::path sourceDir();

} // namespace bakertest
