// A signed-in game-services or Facebook player, as the stores and the native components see it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace grove {

struct UserInfo {
    std::string id;
    std::string name;
    std::vector<std::uint8_t> photo;
    std::string photoUrl;
    std::string photoCacheKey;

    // The record's text form; it holds the id, so it is not for the log.
    std::string toString() const { return "UserInfo, id: " + id + ", name: " + name; }
};

} // namespace grove
