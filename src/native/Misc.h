// Small device services over the bridge: alerts, toasts, URLs, platform facts, notifications,
// vibration, asset data, on-demand packs, display facts, referrer, open URI, secure keys, rating, and
// the transport of the Facebook commands.
#pragma once

#include "native/BaseComp.h"
#include "native/FBTypes.h"
#include "native/MarketInfo.h"
#include "native/PlatformCapabilities.h"

#include "storage/UserInfo.h"

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace grove {

// Built straight from a reply's payload, with no default constructor, so an object of this type
// exists only when its constructor accepted the data. DisplayCB wraps it in an optional for that
// reason: having no display info is an empty optional, not a struct of zeros.
struct ConnectedDisplayInfo {
    // All six keys required; "w", "h" integers, "r" any number.
    explicit ConnectedDisplayInfo(const Json& data);
    std::string toString() const;

    std::int32_t width = 0;
    std::int32_t height = 0;
    float refreshRate = 0;
    std::string manufacturer;
    std::string model;
    std::string device;
};

class Misc : public BaseComp {
public:
    static constexpr std::int32_t PLATFORM_VARIANT_NONE = 0, PLATFORM_VARIANT_PLAY = 1, PLATFORM_VARIANT_AMAZON = 2,
                                  PLATFORM_VARIANT_APPWORLD = 3, PLATFORM_VARIANT_FACEBOOK = 4,
                                  PLATFORM_VARIANT_SAMSUNG = 5;
    // Values for the last argument of vibrate. They start at 1, so 0 names none of these types.
    static constexpr std::int32_t VIBRATE_TYPE_LIGHT = 1, VIBRATE_TYPE_MEDIUM = 2, VIBRATE_TYPE_HEAVY = 3,
                                  VIBRATE_TYPE_SELECTION = 4, VIBRATE_TYPE_NOTIFICATION_ERROR = 5,
                                  VIBRATE_TYPE_NOTIFICATION_SUCCESS = 6, VIBRATE_TYPE_NOTIFICATION_WARNING = 7;

    // Outgoing command numbers, the first argument of send(). They are part of the protocol with
    // the native side, so a value can't be changed or reused here alone.
    static constexpr std::int32_t MISC_UPGRADED = 1, MISC_ALERT = 2, MISC_GET_PLATFORM_VARIANT = 3,
                                  MISC_PLATFORM_HARDWARE = 4, MISC_TOAST = 5, MISC_GET_PACKAGE_VERSION = 6,
                                  MISC_OPEN_URL = 7, MISC_SCHEDULE_NOTIFICATION = 8, MISC_STOP_NOTIFICATION = 9,
                                  MISC_LOAD_ASSET_DATA = 10, MISC_LOAD_ON_DEMAND_ASSET = 11,
                                  MISC_UNLOAD_ON_DEMAND_ASSET = 12, MISC_FB_COMMAND = 13, MISC_RATE_AVAILABLE = 14,
                                  MISC_NATIVE_RATE = 15, MISC_VIBRATE = 16, MISC_CONNECTED_DISPLAY_INFO = 17,
                                  MISC_ASK_NOTIFICATION_PERM = 18, MISC_SET_BADGE = 19,
                                  MISC_GET_NOTIFICATION_PARAM = 20, MISC_GET_REFERER = 21,
                                  MISC_TOGGE_BACK_BUTTON_GESTURES = 22, MISC_GET_OPEN_URI = 23, MISC_SAVE_SECURE = 24,
                                  MISC_GET_SECURE = 25;
    // Incoming numbers, counted separately from the outgoing ones: 7 is MISC_OPEN_URL on the way
    // out but R_MISC_LOAD_ASSET_DATA on the way in. Not every request has a reply number (toast,
    // URL, vibration and badge have none), and R_MISC_ACTIVITY has no request.
    static constexpr std::int32_t R_MISC_UPGRADED = 1, R_MISC_ACTIVITY = 2, R_MISC_ALERT = 3,
                                  R_MISC_GET_PLATFORM_VARIANT = 4, R_MISC_PLATFORM_HARDWARE = 5,
                                  R_MISC_GET_PACKAGE_VERSION = 6, R_MISC_LOAD_ASSET_DATA = 7,
                                  R_MISC_LOAD_ON_DEMAND_ASSET = 8, R_MISC_FB_COMMAND = 9, R_MISC_RATE_AVAILABLE = 10,
                                  R_MISC_CONNECTED_DISPLAY_INFO = 11, R_MISC_GET_NOTIFICATION_PARAM = 12,
                                  R_MISC_GET_REFERER = 13, R_MISC_GET_OPEN_URI = 14, R_MISC_SAVE_SECURE = 15,
                                  R_MISC_GET_SECURE = 16;

    using BoolCB = std::function<void(bool)>;
    using TextCB = std::function<void(std::string)>;
    using VariantCB = std::function<void(std::int32_t storeVariant, std::int32_t gamesVariant)>;
    using HardwareCB = std::function<void(PlatformCapabilities)>;
    // Text assets arrive as text, binary ones as bytes; none when the reply had no content.
    using AssetContent = std::variant<std::monostate, std::string, Bytes>;
    using AssetCB = std::function<void(AssetContent content, std::string error)>;
    using ProgressCB = std::function<void(std::int32_t progress)>;
    using FinishedCB = std::function<void(std::string path, std::string error)>;
    using RateCB = std::function<void(bool available, bool native, bool oneTime)>;
    using DisplayCB = std::function<void(std::optional<ConnectedDisplayInfo>)>;
    using RefererCB = std::function<void(bool ok, std::string referrer)>;
    using UriCB = std::function<void(std::optional<std::string> uri)>;
    using SecureCB = std::function<void(std::string value, bool supported)>;
    Misc(std::int32_t commId, NComm& nComm) : BaseComp(commId, nComm) {}

    // Runs inside the try block of NComm::onNativeMessage. An exception from a payload check or
    // from a caller's callback therefore ends there: the reply is dropped with a debug line and
    // the native caller sees nothing.
    void handleCommand(std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
                       const Json& data) override;

    void checkUpgraded(BoolCB state);
    void showAlert(const std::string& title, const std::string& msg, const std::optional<std::string>& okBut,
                   const std::optional<std::string>& cancelBut, BoolCB okPressed);
    void getPlatformVariant(VariantCB cb);
    void getPlatformHardware(HardwareCB cb);
    // Request id 0 means that no callback waits for an answer. The double braces matter: they
    // build an object, so "Hi" goes out as {"t":"Hi"}, while single braces would give the array
    // ["t","Hi"], and a payload must be an object or null.
    void showToast(const std::string& t) { send(MISC_TOAST, 0, Json{{"t", t}}); }
    void getPackageVersion(TextCB cb);
    void openUrl(const std::string& url) { send(MISC_OPEN_URL, 0, Json{{"u", url}}); }
    // Calls that leave out notificationId all share id 0. stopNotification selects by id, so a
    // notification that must be stopped on its own needs an id of its own.
    void scheduleNotification(const std::string& title, const std::string& desc,
                              const std::optional<std::string>& param, std::int32_t startAfterInSeconds,
                              std::int32_t repeatInSeconds, bool playSound = false, std::int32_t notificationId = 0,
                              std::int32_t appBadge = 0);
    // No list: stop all.
    void stopNotification(const std::optional<std::vector<std::int32_t>>& ids);
    // isText says which kind of content is wanted, but the callback still has to check which
    // alternative it holds, because a reply without content leaves std::monostate whatever was
    // asked for.
    void loadAssetData(const std::string& name, bool isText, AssetCB cb);
    void loadOnDemandAsset(const std::string& tag, bool isPatch, ProgressCB progress, FinishedCB onFinished);
    void unloadOnDemandAsset(const std::string& tag, bool isPatch);
    void isRateAvailable(RateCB cb);
    // Goes out with request id 0, so no result comes back to the caller. What kind of rating is
    // available is a separate question, asked through isRateAvailable.
    void nativeRate(const MarketInfo& mi) { send(MISC_NATIVE_RATE, 0, mi.exported()); }
    // Four integers of one type in a row, so the compiler can't notice swapped arguments.
    // vibrateType takes a VIBRATE_TYPE_ value.
    void vibrate(std::int32_t vibrateDurationWithAmplitude, std::int32_t amplitudePer,
                 std::int32_t vibrateDurationNoAmplitude, std::int32_t vibrateType);
    void getConnectedDisplayInfo(DisplayCB cb);
    void askNotificationPermission(bool willUseSound, bool willUseBadge, bool registerRemoteNotifications);
    // The number travels in arg1 and the payload stays null, the bridge's form of "no data". For
    // example, setBadge(3) sends command 19, request 0, arg1 3, arg2 0.
    void setBadge(std::int32_t badge) { send(MISC_SET_BADGE, 0, badge, 0, Json()); }
    void getNotificationParam(TextCB cb);
    void getReferer(RefererCB cb);
    // Sets the given state rather than flipping the current one, so repeating a call sends the
    // same message again. The flag becomes 1 or 0 because message arguments are integers.
    void toggleBackButtonGestures(bool enabled) {
        send(MISC_TOGGE_BACK_BUTTON_GESTURES, 0, enabled ? 1 : 0, 0, Json());
    }
    void getOpenAppUri(UriCB cb);
    void saveSecure(const std::string& key, const std::string& value, bool canBackup, BoolCB cb);
    void getSecure(const std::string& key, SecureCB cb);

    // There is one slot: a new callback replaces the old one and an empty one clears it. Whatever
    // it captures must stay valid until then.
    void setActivityCB(BoolCB cb) { activityCB_ = std::move(cb); }
    std::int32_t getActivityCalled() const { return activityCalled_; }

    // [SECTION] Facebook
    static constexpr std::int32_t FB_REQUEST = 1, FB_INIT_LOGIN = 2, FB_LOGIN = 3, FB_SHARE = 4, FB_LOGIN_ASK = 5,
                                  FB_REQUEST_DATA = 6, FB_REQUEST_DELETE = 7, FB_REPORT_ACHIEVEMENT = 8,
                                  FB_SET_SCORE = 9, FB_REQUESTS_COMPLETED = 10, FB_GET_USER_DATA = 11,
                                  FB_GET_FRIENDS = 12;
    enum class FB_REQ_TYPE { NONE = 0, ASKFOR = 1, SEND = 2, TURN = 3 };
    enum class FB_REQ_FILTER { NONE = 0, APP_NON_USERS = 1, APP_USERS = 2 };

    static constexpr const char* FB_BOTH_PERMS = "Can't login with both needsFriendsPerm and needsPublishPerm";
    static constexpr const char* FB_SHARE_ARGS =
        "url or (actionType && openGraphObjectKey && openGraphObjectId) must be supplied";
    static constexpr const char* FB_DEPRECATED = "Deprecated by Facebook";
    static constexpr const char* FB_REQUESTS_NOT_AVAILABLE = "Facebook requests are not available";

    using FBLoginCB = std::function<void(const FBLoginData&)>;
    using Action = std::function<void()>;
    using FBReqDataCB = std::function<void(const std::vector<FBRequestData>&)>;
    // (request id, recipients, error): an id on success, an error (or nothing) on failure.
    using FBRequestCB = std::function<void(std::optional<std::string> reqId, std::vector<std::string> recipients,
                                           std::optional<std::string> error)>;
    using FBUserDataCB = std::function<void(std::optional<std::map<std::string, FBUserData>>)>;
    using FBFriendsCB = std::function<void(std::vector<std::string> friendIds)>;

    // Each non-empty listener replaces the stored one and receives what was held for it at once. A
    // non-empty cb is appended to the sign-in listeners (never removed) and hears a known state at once.
    // The first call asks the native side for the current state.
    void addFBLoginCB(FBLoginCB cb, Action askFBLoginCB, FBReqDataCB fbReqDataCB, TextCB fbReqCompletedCB);
    // The result arrives as a new sign-in state. Both true throws FB_BOTH_PERMS.
    void fbLogin(bool needsFriendsPerm, bool needsPublishPerm);
    // Only when signed in.
    void fbLogout();
    // A URL, or all three of the open-graph fields (else throws FB_SHARE_ARGS).
    void fbShare(const std::optional<std::string>& url, const std::optional<std::string>& actionType,
                 const std::optional<std::string>& openGraphObjectKey,
                 const std::optional<std::string>& openGraphObjectId, BoolCB cb);
    // Without the friends permission cb hears FB_REQUESTS_NOT_AVAILABLE and nothing is sent.
    void fbRequest(const std::optional<std::string>& title, FB_REQ_TYPE type, const std::optional<std::string>& message,
                   const std::optional<std::string>& objectId, FB_REQ_FILTER filter,
                   const std::optional<std::vector<std::string>>& recipients, const std::optional<std::string>& data,
                   FBRequestCB cb);
    void fbDeleteRequests(const std::vector<std::string>& requestIds);
    // Only with an id and when signed in with the publish permission.
    void fbReportAchievement(const std::optional<std::string>& achievementId);
    // Throws FB_DEPRECATED.
    [[noreturn]] void fbSetScore(std::int64_t score);
    void fbGetUserData(const std::vector<std::string>& ids, FBUserDataCB cb);
    void fbGetFriends(FBFriendsCB cb);

    bool isFBLoggedIn(bool checkFriendsPerm, bool checkPublishPerm) const;
    std::optional<UserInfo> getFBUserProfile() const;
    std::optional<std::string> getFBAppId() const;
    std::optional<std::string> getFBToken() const;
    const std::optional<FBLoginData>& getLastFBLoginData() const { return lastFBLoginData; }
    // A completed-requests text as if the native side had sent it (from the storage provider).
    void internalReportFBRequestsCompleted(const std::string& text);

    // The transport of every Facebook command. Returns the request id (0 when no callbacks are given).
    std::int32_t sendFBCommand(std::int32_t subCommand, std::int32_t arg2, const Json& data, Callbacks callbacks);

    // True for an absolute URI: a scheme (letter, then letters, digits, "+", "-", "."), ":", and a
    // non-empty rest without spaces or control characters.
    static bool isAbsoluteUri(const std::string& text);

private:
    void onActivity(bool started);
    void onOnDemandAsset(std::int32_t reqId, std::int32_t arg1, std::int32_t arg2, const Json& data);
    void onFBCommand(std::int32_t reqId, std::int32_t subCommand, bool ok, const Json& data);
    void onFBRequestsCompleted(const std::string& text);

    BoolCB activityCB_;
    std::int32_t activityCalled_ = 0;
    std::optional<std::map<std::int32_t, ProgressCB>> onDemandProgressCB_;

    // Facebook; the held events wait for their listener, a newer one replacing an older one.
    std::optional<FBLoginData> lastFBLoginData;
    std::optional<std::vector<FBLoginCB>> fbLoginCB;
    Action askFBLoginCB;
    FBReqDataCB fbReqDataCB;
    TextCB fbReqCompletedCB;
    bool tmpAskLogin = false;
    std::optional<std::vector<FBRequestData>> tmpReqData;
    std::optional<std::string> tmpReqCompleted;
};

} // namespace grove
