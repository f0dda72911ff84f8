/*
 * Gives tests a temporary folder of their own, whole-file reads and writes, and a shell runner
 * that captures output.
 */
#include "BakerTestUtil.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

namespace bakertest {

TempDir::TempDir() {
    // Two random numbers in the name make a clash between parallel test runs unlikely.
    std::random_device rd;
    path_ =
        std::filesystem::temp_directory_path() / ("grove-baker-test-" + std::to_string(rd()) + std::to_string(rd()));
    std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
    // With an error_code, a failed removal is ignored instead of throwing from the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::filesystem::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

int runCommand(const std::string& command, std::string& output) {
    // popen reads only standard output, so standard error is redirected into it.
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        throw std::runtime_error("popen failed");
    std::array<char, 4096> buf;
    output.clear();
    // fgets takes at most 4095 characters at a time; longer lines arrive in pieces and are joined
    // here.
    while (std::fgets(buf.data(), buf.size(), pipe))
        output += buf.data();
    // pclose waits for the command to end. One killed by a signal gives -1.
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::filesystem::path buildDir() {
    const char* d = std::getenv("GROVE_BUILD_DIR");
    return d ? d : ".";
}

std::filesystem::path sourceDir() {
    // The build's test helper sets only the first of its environment entries, so fall back to the
    // source directory this test was compiled from.
    const char* d = std::getenv("GROVE_SOURCE_DIR");
    return d ? d : GROVE_SOURCE_DIR;
}

} // namespace bakertest
