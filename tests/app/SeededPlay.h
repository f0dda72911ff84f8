// The seeded automatic play the session tests compare: two runs at skill 0.9, seed 3, into a data folder.
#pragma once

#include "app/GameSession.h"

#include <filesystem>

namespace grove::test {

inline Options seededPlay(const std::filesystem::path& dataDir) {
    Options o;
    o.headless = true;
    o.autoplay = true;
    o.autoplaySkill = 0.9;
    o.seed = 3;
    o.frames = 30000;
    o.exitAfterRuns = 2;
    o.dataDir = dataDir.string();
    return o;
}

inline GameRunSummary playSession(const Options& o) {
    GameSession session(o);
    session.run(*o.frames);
    return session.finish();
}

} // namespace grove::test
