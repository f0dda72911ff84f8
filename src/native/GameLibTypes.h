// Records built from game-services replies: players, scores, achievements, saved games, matches.
#pragma once

#include "native/NativeTypes.h"
#include "storage/StorageData.h"
#include "storage/UserInfo.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace grove {

class NComm;

// Reads a player from a reply payload: "i" required; "n", "p" (Base64 text or bytes), "u" optional.
UserInfo userInfoFromJson(const Json& data);

struct Score {
    Score() = default;
    // Every key optional; a value of another kind leaves 0 or empty.
    explicit Score(const Json& data);

    std::int64_t score = 0;
    std::int32_t rank = 0;
    double percent = 0;
    std::string userId;
    std::string userName;
    std::string userPicUrl;
};

class Achievement {
public:
    using ImageCallback = std::function<void(Bytes image)>;

    // "i" and "p" required.
    explicit Achievement(const Json& data);
    Achievement(std::string id, std::int32_t progress);

    std::int32_t getProgress() const { return progress; }
    void setProgress(std::int32_t p) { progress = p; }
    bool canLoadImage() const { return imgUrl.has_value(); }
    // The bridge must outlive pending image loads (it lives as long as the core).
    void setNComm(NComm* comm) { this->comm = comm; }
    // Calls cb with the image bytes, or empty without an image address or on failure.
    void loadImage(ImageCallback cb) const;

    std::string id;
    bool isSecret = false;
    std::string name;
    std::string description;
    std::string xp = "--";
    std::string url;
    std::int32_t progress = 0;

private:
    std::optional<std::string> imgUrl;
    NComm* comm = nullptr;
};

struct TBParticipantInfo {
    static constexpr std::int32_t STATUS_OK = 1;
    static constexpr std::int32_t STATUS_INVITED = 2;
    static constexpr std::int32_t STATUS_QUIT = 3;
    static constexpr std::int32_t STATUS_DECLINED = 4;
    static constexpr std::int32_t STATUS_MATCHING = 5;
    static constexpr std::int32_t STATUS_UNKNOWN = 6;

    TBParticipantInfo() = default;
    // "i" required; "lu" (Unix seconds) and "s" when present.
    explicit TBParticipantInfo(const Json& data);

    std::string playerId;
    std::chrono::system_clock::time_point lastUpdate{};
    std::int32_t status = STATUS_UNKNOWN;
};

class TBGameInfo {
public:
    static constexpr std::int32_t MATCH_STATUS_OK = 1;
    static constexpr std::int32_t MATCH_STATUS_OPEN = 2;
    static constexpr std::int32_t MATCH_STATUS_ENDED = 3;
    static constexpr std::int32_t MATCH_STATUS_UNKNOWN = 4;

    // Participant count limits applied to every parsed match; 0 = no limit.
    static inline std::int32_t maxPlayers = 0;
    static inline std::int32_t minPlayers = 0;

    // "i" required; "hd", "cd", "s", "n" required JSON integers; "p" list and "cp" object optional.
    explicit TBGameInfo(const Json& data);

    std::vector<std::int32_t> getParticipantsStatus() const;
    std::vector<std::chrono::system_clock::time_point> getLastMoveTimes() const;
    // The latest of the creation date and every participant's last update; computed once.
    std::chrono::system_clock::time_point getLastUpdate() const;
    static std::chrono::system_clock::time_point unixTimeStampToDateTime(std::int64_t seconds);

    std::string gameId;
    std::vector<TBParticipantInfo> participants;
    TBParticipantInfo currentParticipant;
    bool hasMatchData = false;
    std::chrono::system_clock::time_point creationDate{};
    std::int32_t status = MATCH_STATUS_UNKNOWN;
    bool isNudgeAvailable = false;

private:
    mutable bool lastUpdateCalculated = false;
    mutable std::chrono::system_clock::time_point lastUpdate{};
};

} // namespace grove
