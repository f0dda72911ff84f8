// Fresh temporary directories for tests.
#pragma once

#include <filesystem>
#include <string>

namespace grove::test {

// A new, empty directory under the system temp dir with a unique name starting with `tag`; the caller
// removes it (or lets the system's temp clean-up do so).
std::filesystem::path makeTempDir(const std::string& tag);

// A directory made by makeTempDir and removed, with everything in it, when the object goes away.
class TempDir {
public:
    explicit TempDir(const std::string& tag = "grove-test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

} // namespace grove::test
