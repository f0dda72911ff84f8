// The simulator bridge: where no native side exists it answers a chosen set of commands itself with
// fixed, plausible replies, some at once and some after a delay in game time.
#pragma once

#include "native/NComm.h"

#include <string>

namespace grove {

class Other : public NComm {
public:
    // A 20 x 20 PNG, Base64: the fake player photo and achievement image.
    static std::string getTestAvatar();
    static Json compileScore(std::int64_t score, std::int32_t rank, double per, const std::string& name,
                             const std::string& id);
    // The 32 entries every simulated leaderboard shows.
    static Json fakeLeaderboard();
    static Json fakeAchievements();
    // Seconds of game time before the delayed replies.
    static constexpr float REPLY_DELAY = 2.0f;

    // Answers during the call, or later through the driver's timed callbacks; unlisted commands get
    // no reply at all.
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;

    // The folder the simulated on-demand service serves packs from: a request for pack T answers the path
    // FOLDER/T when it exists (after a progress of 100), otherwise an error. Empty: no packs.
    static void setOnDemandFolder(std::string folder);
    static constexpr const char* NO_ON_DEMAND_PACK = "No on-demand pack: ";

    std::int32_t testGetScores = 0;       // 1 after the one simulated failure of a friends page
    std::int32_t testGetAchievements = 0; // achievement loads with images so far
    std::int32_t testLogin = 0;           // interactive sign-ins so far

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override {}

private:
    void sendGameLib(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data);
    void sendMisc(std::int32_t command, std::int32_t reqId);
    void sendAds(std::int32_t command, std::int32_t reqId);
    void loadOnDemandPack(std::int32_t reqId, const Json& data);
    void reply(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               const Json& data = Json());
    void replyLater(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                    std::int32_t arg2);
};

} // namespace grove
