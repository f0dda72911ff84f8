// The desktop executable: parses the command line and runs the game (for now, the engine's demonstration scene).
#include "app/CommandLine.h"
#include "app/Demo.h"

#include "engine/log/Log.h"

#include <cstdio>

int main(int argc, char** argv) {
    grove::Options options;
    try {
        options = grove::parseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const grove::CommandLineError& e) {
        std::fprintf(stderr, "grove-cleave: %s\n%s", e.what(), grove::usage().c_str());
        return 2;
    }
    if (options.help) {
        std::fputs(grove::usage().c_str(), stdout);
        return 0;
    }
    engine::Log::setLevel(options.logLevel);
    if (!options.headless)
        engine::Log::warn("app", "this build has no renderer yet; running headless");
    if (!options.screenshots.empty())
        engine::Log::warn("app", "screenshots need the renderer; {} request(s) ignored", options.screenshots.size());
    const grove::DemoResult result = grove::runDemo(options);
    std::printf("%s\n", grove::formatResult(result).c_str());
    return 0;
}
