// Where the end-to-end tests leave their pictures: build/<preset>/test-pictures/.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace grove::test {

inline std::filesystem::path pictureDir() {
    const char* build = std::getenv("GROVE_BUILD_DIR");
    std::filesystem::path dir = std::filesystem::path(build ? build : ".") / "test-pictures";
    std::filesystem::create_directories(dir);
    return dir;
}

} // namespace grove::test
