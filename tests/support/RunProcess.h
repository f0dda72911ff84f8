// Runs shell command lines and the project's built tools from tests, capturing what they print.
#pragma once

#include <filesystem>
#include <string>
#include <utility>

namespace grove::test {

struct CommandResult {
    int status = -1; // exit status; -1 when the command could not start or did not exit normally
    std::string out; // standard output, with standard error unless kept apart
    std::string err; // standard error when kept apart
};

struct RunOptions {
    std::string stdinFile; // standard input; /dev/null when empty
    bool separateErr = false;

    static RunOptions stdinFrom(std::string file) {
        RunOptions o;
        o.stdinFile = std::move(file);
        return o;
    }
    static RunOptions errApart() {
        RunOptions o;
        o.separateErr = true;
        return o;
    }
};

// The command line goes to /bin/sh: callers pass fixed words and paths they made themselves, quoted.
CommandResult runCommand(const std::string& command, const RunOptions& options = {});
// The command line that runs the built grovectl with the given arguments, and running it.
std::string grovectlCommand(const std::string& args);
CommandResult runGrovectl(const std::string& args, const RunOptions& options = {});

std::filesystem::path buildDir();
std::filesystem::path sourceDir();

} // namespace grove::test
