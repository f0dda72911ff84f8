#include "support/TempDir.h"

#include <cerrno>
#include <system_error>
#include <unistd.h>

namespace grove::test {

std::filesystem::path makeTempDir(const std::string& tag) {
    // mkdtemp picks a name nobody else holds, so parallel test processes never share a directory.
    std::string pattern = (std::filesystem::temp_directory_path() / (tag + "-XXXXXX")).string();
    if (!::mkdtemp(pattern.data()))
        throw std::system_error(errno, std::generic_category(), "cannot make a temporary directory for " + tag);
    return pattern;
}

TempDir::TempDir(const std::string& tag) : path_(makeTempDir(tag)) {}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

} // namespace grove::test
