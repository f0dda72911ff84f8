// The desktop executable: parses the command line and runs the game (the game, or the engine's demonstration scene with
// --demo).
#include "app/CommandLine.h"
#include "app/Demo.h"
#include "app/EventTrace.h"
#include "app/Game.h"

#include "engine/log/Log.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

int main(int argc, char** argv) {
#if defined(__GLIBC__)
    // glibc raises its mmap threshold to the size of each large block freed, so after the first atlas page the
    // decoded pages, the decoder's buffers and the sound clips come from the heap, and most of that stays resident
    // after they are freed. A fixed threshold gives every block over 128 KiB back to the system when it goes.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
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
    try {
        if (!options.demo) {
            const grove::GameRunSummary summary = grove::runGame(options);
            std::printf("frames=%llu runs=%llu\n", static_cast<unsigned long long>(summary.frames),
                        static_cast<unsigned long long>(summary.runs));
            std::fflush(stdout); // before a leak checker's report at exit, which ends the process unflushed
            const int status = summary.screenshotsFailed > 0 ? 1 : 0;
            if (summary.savesAbandoned) {
                // Static destructors would wait for the blocked work; a player's quit still ends with 0.
                std::fflush(nullptr);
                std::_Exit(status);
            }
            return status;
        }
        const grove::DemoResult result = grove::runDemo(options);
        std::printf("%s\n", grove::formatResult(result).c_str());
        return result.screenshotsFailed > 0 ? 1 : 0;
    } catch (const grove::EventTraceError& e) {
        // A place the user named that cannot be written is a bad command line.
        std::fprintf(stderr, "grove-cleave: %s\n", e.what());
        return 2;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "grove-cleave: %s\n", e.what());
        return 1;
    }
}
