// The cloud's answer to a saved-game load, as the game services deliver it to a cloud store.
#pragma once

#include <cstdint>
#include <string>

namespace grove {

struct StorageData {
    // The stored text of the copy; empty when the user has no copy yet.
    std::string sData;
    bool isOK = false;
    std::string userId;
    // The native side's version of the copy, handed back with the next upload.
    std::int32_t index = 0;
};

} // namespace grove
