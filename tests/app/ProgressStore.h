// The progress store a game saved in a data folder, as grovectl decodes it.
#pragma once

#include "game/CoreSettings.h"

#include "../support/RunProcess.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <string>

namespace grove::test {

// Not an object when the store is missing or unreadable (the decoding's failure is reported).
inline nlohmann::json decodedProgress(const std::filesystem::path& dataDir) {
    const std::string password = CoreSettings{}.storagePassword;
    const auto decoded =
        runCommand("PW='" + password + "' " +
                       grovectlCommand("store decode --password-env PW '" + (dataDir / "st_tsl").string() + "'"),
                   RunOptions::errApart());
    EXPECT_EQ(decoded.status, 0) << decoded.err;
    return nlohmann::json::parse(decoded.out, nullptr, false);
}

} // namespace grove::test
