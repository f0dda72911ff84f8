// The simulator bridge: where no native side exists it answers a chosen set of commands itself with
// fixed, plausible replies, some at once and some after a delay in game time.
#pragma once

#include "native/FBSimToken.h"
#include "native/NComm.h"

#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace grove {

// A simulated Facebook: one test player with friends. Off by default (the platform facts then report
// no Facebook, as on a host without it); the sub-commands are answered either way.
struct FBSimulation {
    struct Person {
        std::string id;
        std::string name;
    };
    bool available = false; // the platform facts report Facebook ("f")
    std::string appId = "grove-sim-app";
    Person player{"fb1001", "Sim Player"};
    std::vector<Person> friends{{"fb1002", "Ada Birch"}, {"fb1003", "Bo Cedar"}, {"fb1004", "Cy Maple"}};
    // Who an invitation (filter APP_NON_USERS) reaches.
    std::vector<Person> invitees{{"fb2001", "Dee Willow"}, {"fb2002", "Eli Rowan"}};
    bool grantFriendsPermission = true; // false: the player declines it in the sign-in dialog
    bool cancelSignIn = false;          // true: the player closes the sign-in dialog
    std::string tokenKey = FBSimToken::DEFAULT_KEY;
    std::int64_t tokenLifetimeSeconds = 3600;
};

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

    // [SECTION] Simulated ads
    enum class AdKind { Interstitial, Rewarded };
    // Called exactly once when a shown ad goes away, with whether it was watched to its end.
    using AdClosed = std::function<void(bool watchedToEnd)>;
    // Shows an ad to the player. False: it cannot (closed is then never called).
    using AdPresenter = std::function<bool(AdKind kind, AdClosed closed)>;
    // Without a presenter nothing is seen: a shown ad closes REPLY_DELAY later, a rewarded one as completed.
    // Returns a token; clearAdPresenter(token) removes the presenter only while it is still that one.
    std::uint64_t setAdPresenter(AdPresenter presenter);
    void clearAdPresenter(std::uint64_t token);
    bool hasAdPresenter() const { return static_cast<bool>(adPresenter_); }

    // [SECTION] Simulated Facebook
    FBSimulation& fbSimulation() { return fbSim_; }
    bool fbSignedIn() const { return fbSignedIn_; }
    // The native side's prompt to invite the player to sign in.
    void simulateFBAskLogin();
    // A friend answers a request (or sends one without data); delivered at once while signed in, and
    // again after each sign-in until the game deletes it. Returns the request id.
    std::string simulateFBIncomingRequest(const std::string& fromId, const std::optional<std::string>& data);
    void simulateFBRequestsCompleted(const std::string& text);
    std::size_t fbPendingIncomingRequests() const { return fbIncoming_.size(); }
    // Achievement ids reported to Facebook, in order.
    const std::vector<std::string>& fbReportedAchievements() const { return fbAchievements_; }

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override {}

private:
    void sendGameLib(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data);
    void sendMisc(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data);
    void sendFacebook(std::int32_t reqId, std::int32_t subCommand, std::int32_t arg2, const Json& data);
    void replyFB(std::int32_t reqId, std::int32_t subCommand, bool ok, const Json& data = Json());
    Json fbLoginState() const;
    void deliverFBIncoming();
    std::string fbNameOf(const std::string& id) const;
    void sendAds(std::int32_t command, std::int32_t reqId);
    // Reports the ad visible on statusCommand, shows it, and reports its close there (arg2: watched to its end).
    void showAd(AdKind kind, std::int32_t statusCommand, std::int32_t reqId);
    void loadOnDemandPack(std::int32_t reqId, const Json& data);
    void reply(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               const Json& data = Json());
    void replyLater(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                    std::int32_t arg2);

    AdPresenter adPresenter_;
    std::uint64_t adPresenterToken_ = 0;

    FBSimulation fbSim_;
    bool fbSignedIn_ = false;
    std::set<std::string> fbPermissions_;
    std::int32_t fbRequestCount_ = 0;
    std::vector<Json> fbIncoming_; // request list elements
    std::vector<std::string> fbAchievements_;
};

} // namespace grove
