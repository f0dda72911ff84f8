// The services facade the game core derives from: owns the bridge and the stores, runs the start-up
// sequence, signs in to the game services and forwards activity changes to its hooks.
#pragma once

#include "native/GameLib.h"
#include "native/GameLibTypes.h"
#include "native/InitialSceneLoader.h"
#include "native/LifeToken.h"
#include "native/Misc.h"
#include "native/NComm.h"
#include "native/NCommCore.h"
#include "native/NativeTypes.h"
#include "native/PlatformCapabilities.h"
#include "native/RatePolicy.h"

#include "assets/AssetBundleHost.h"
#include "assets/AssetBundleLoader.h"
#include "engine/web/WebRequests.h"
#include "storage/CloudStorage2.h"
#include "storage/Storage2.h"
#include "storage/UserInfo.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace grove {

class Ads;
class BridgeCloudCore;
class FBRequestManager;
class GameLib;
class Network;
class Social;
class Store;

// One per process (tests make several in turn). Main thread only. Lifetimes: the bridge and every
// store live as long as the core; the bridge goes first, so no reply reaches a half-destroyed core.
class BaseCore : public NCommCore, public AssetBundleHost {
public:
    // [SECTION] Types and fixed texts
    enum class LoginStatus { Signed = 0, NotSigned = 1, Error = 2 };
    enum class GameService { None = 0, Play = 1, GameCenter = 2, GameCircle = 3, XBox = 4, Facebook = 5, Samsung = 6 };

    using Action = std::function<void()>;
    using BoolCB = std::function<void(bool)>;
    // (title, message, image bytes or none)
    using AlertCB =
        std::function<void(const std::string& title, const std::string& message, const std::optional<Bytes>& image)>;
    using ShowScoresCB = std::function<void(const std::string& leaderboardId)>;
    // Gets its own copy: the cache may change or go with the next change of player.
    using AchievementCB = std::function<void(const Achievement& ach)>;
    // (ok, has more, the player's own entry, the page)
    using GetScoresCB =
        std::function<void(bool ok, bool hasMore, std::optional<Score> own, std::optional<std::vector<Score>> page)>;
    using AchievementsListCB =
        std::function<void(std::optional<UserInfo> player, std::optional<std::vector<Achievement>> list)>;
    using AchievementImageCB = GameLib::ImageCB;
    using WWWResult = NComm::WWWResult;
    // Sign-in result codes of the game services component.
    static constexpr std::int32_t LOGIN_SIGNED = 1, LOGIN_ERROR = 2, LOGIN_NOT_SIGNED = 3;

    static constexpr const char* MISC_STORAGE_NAME = "msk";
    static constexpr const char* PREF_INITIAL_GAMES_LOGIN = "__intglog";

    static constexpr const char* STORAGE_ALREADY_EXISTS = "Storage already exists: ";
    static constexpr const char* CLOUD_STORAGE_ALREADY_EXISTS = "Cloud Storage already exists: ";
    static constexpr const char* STORAGE_NOT_REGISTERED = "Storage not registered: ";
    static constexpr const char* INIT_CORE_ALREADY_CALLED = "initCore already called";
    static constexpr const char* INITIAL_SCENE_ALREADY_LOADING = "Initial Scene loading is already in progress";
    static constexpr const char* NO_SCENE_BUNDLE_REQUEST = "No scene bundle requests in initCore callback";
    static constexpr const char* CONSENT_ALREADY_REQUESTED = "Consent already requested";
    static constexpr const char* CONSENT_NOT_REQUIRED = "Consent is not required";
    static constexpr const char* CONSENT_PRIVACY_URL_NOT_SET = "Consent Privacy Policy URL not set!";
    static constexpr const char* CONSENT_PUBLISHER_ID_NOT_SET = "Consent Publisher Id not set!";
    static constexpr const char* SCORES_SCREEN_NOT_SET =
        "Core::setShowScoresAchievementsCallback() in Scores is not implemented";
    static constexpr const char* ACHIEVEMENTS_SCREEN_NOT_SET =
        "Core::setShowScoresAchievementsCallback() in Achievements is not implemented";
    static constexpr const char* WSA_PREFIX_NOT_IMPLEMENTED =
        "BaseCore::getWSAAchievementsEventPrefix() not implemented";

    // Alert texts of the default game-services hooks.
    static constexpr const char* ALERT_OK = "OK";
    static constexpr const char* ALERT_SIGNED_IN_TITLE = "Signed In";
    static constexpr const char* ALERT_SIGNED_IN_SUFFIX = " signed in.";
    static constexpr const char* ALERT_SIGNED_OUT_TITLE = "Signed Out";
    static constexpr const char* ALERT_SIGNED_OUT_SUFFIX = " signed out.";
    static constexpr const char* ALERT_GC_DISABLED_TITLE = "Game Center disabled";
    static constexpr const char* ALERT_GC_DISABLED_IOS =
        "Please open the Settings app, go to Game Center and login manually.";
    static constexpr const char* ALERT_GC_DISABLED_OSX =
        "Please open the Settings app, go to Internet Accounts -> Add Other Account -> GameCenter";
    static constexpr const char* ALERT_CONNECTION_TITLE = "Connection error!";
    static constexpr const char* ALERT_CONNECTION_MESSAGE =
        "Could not connect to game services. Check your internet connection.";

    // The host kind of this build: Other on Linux and anything unknown.
    static Platform detectPlatform();

    // [SECTION] Construction and registry
    explicit BaseCore(bool isEditorContext);
    // As above for a host kind other than this build's (tools and tests of the platform rules).
    BaseCore(bool isEditorContext, Platform platform);
    ~BaseCore() override;
    BaseCore(const BaseCore&) = delete;
    BaseCore& operator=(const BaseCore&) = delete;

    // A new plain store, registered under its name; throws STORAGE_ALREADY_EXISTS + name.
    Storage2& initStorage(const std::string& name, const std::optional<std::string>& pass, bool isLegacyRW);
    // A new cloud store (an item-log store with useTransactionsLog), registered in both maps; throws
    // CLOUD_STORAGE_ALREADY_EXISTS + name (STORAGE_ALREADY_EXISTS for a plain store of that name).
    // Only stores registered before the initial cloud load starts take part in it.
    CloudStorage2& initCloudStorage(const std::string& name, const std::optional<std::string>& pass,
                                    bool useTransactionsLog, CloudStorage2::Providers providers,
                                    bool isLegacyRW = false);
    // Throws STORAGE_NOT_REGISTERED + name for a name never registered.
    Storage2& getStorage(const std::string& name) const;
    bool hasStorage(const std::string& name) const;
    Storage2& getMiscStorage() const { return getStorage(MISC_STORAGE_NAME); }
    // Every store, plain and cloud, in registration order (a view; the core owns them).
    const StoreRegistry& getEncStorage() const { return encStorageView_; }
    std::size_t cloudStorageCount() const { return cloudEncStorage_.size(); }

    GameLib& getGameLib();
    Store& getStore();
    Social& getSocial();
    Misc& getMisc();
    Ads& getAds();
    Network& getNetwork();
    BaseComp& getCust();
    NComm& getNComm() const { return *nComm_; }

    // [SECTION] Initialisation
    // The initial bundle request, asked for once the core's own set-up is done; empty: no bundle.
    using InitialSceneLoaderCB = std::function<std::optional<InitialSceneLoader>()>;
    // (the bundle manager's progress, no error) per report, or (-1, the error) when the load failed.
    using InitialSceneLoaderProgress = std::function<void(float progress, const std::optional<std::string>& error)>;
    // Loads the request's bundle in place of the bundle manager (tests and tools that finish loads by hand):
    // reports progress values and then once done (an error or none).
    using InitialBundleSource =
        std::function<void(const InitialSceneLoader& request, std::function<void(float progress)> progress,
                           std::function<void(std::optional<std::string> error)> done)>;

    // Starts the sequence; initCB runs once at its end. A second call throws INIT_CORE_ALREADY_CALLED.
    virtual void initCore(Action initCB);
    // As above, with the initial bundle: the callbacks are kept on every platform but Other (there too when
    // bundles are configured, setBundleSettings). Initialisation then ends only once the bundle has loaded.
    virtual void initCore(Action initCB, InitialSceneLoaderCB initialSceneLoaderCB,
                          InitialSceneLoaderProgress initialSceneLoaderProgress);
    // (Re)starts the initial bundle's load; start-up calls it again after a reported error. Throws
    // INITIAL_SCENE_ALREADY_LOADING while one is in flight, NO_SCENE_BUNDLE_REQUEST without a request.
    void startInitialSceneLoad();
    void setInitialBundleSource(InitialBundleSource source) { initialBundleSource_ = std::move(source); }
    bool isInitialSceneDone() const { return iSceneDone_; }
    bool isCoreInitialized() const { return coreInited_; }
    // Before initCore. Photo size is forced to 0 on iOS and OSX.
    void setShouldInitGameServices(std::int32_t photoSize, std::int32_t gameServicesLoginTimeoutInSecs);
    void setInitialGamesServicesLogin(bool initialLogin) { doInitialGamesServicesLogin_ = initialLogin; }

    // [SECTION] Content bundles
    // Where this desktop build reads bundles. Without any (the default) the simulator has no bundles and the
    // game reads the content folder; with a folder or a URL the host behaves as a standalone desktop player
    // (a folder) or a web player (a URL) whose streaming assets hold ab_data/.
    struct BundleSettings {
        std::string folder;        // internal bundles: FOLDER/ab_data/...
        std::string url;           // or: streaming assets read over HTTP: URL/ab_data/...
        std::string cacheFolder;   // downloaded bundles, under their content hash
        std::string dataFolder;    // the application's data directory
        std::optional<std::string> defaultVariant; // used when the initial request names none
        std::optional<std::string> defaultLang;    // two letters, used likewise
        std::uint64_t maxDownloadBytes = 256u << 20;
        bool configured() const { return !folder.empty() || !url.empty(); }
    };
    // Before the first use of the bundle manager.
    void setBundleSettings(BundleSettings settings) { bundleSettings_ = std::move(settings); }
    const BundleSettings& getBundleSettings() const { return bundleSettings_; }
    // The content bundle manager, made on first use and pumped by the driver every frame.
    AssetBundleManager& getAssetBundleManager();
    // The manager's quality tag: none before its first request.
    std::optional<std::string> getQualityTag();

    // AssetBundleHost
    Platform bundlePlatform() const override;
    bool isWebPlayer() const override { return !bundleSettings_.url.empty(); }
    std::string streamingAssetsPath() const override;
    std::string applicationDataPath() const override { return bundleSettings_.dataFolder; }
    std::string bundleCachePath() const override { return bundleSettings_.cacheFolder; }
    std::string getEditorTargetPlatform() const override { return editorTargetPlatform_; }
    std::uint64_t maxDownloadBytes() const override { return bundleSettings_.maxDownloadBytes; }
    engine::WebRequests& bundleWebRequests() override;
    void loadBuiltInResource(const std::string& name, BytesCB done) override;
    void loadAssetData(const std::string& name, BytesCB done) override;
    void loadOnDemandAsset(const std::string& tag, bool isPatch, PercentCB progress, PathCB finished) override;
    void unloadOnDemandAsset(const std::string& tag, bool isPatch) override;

    // [SECTION] Consent
    void requestConsent(Action cb);
    void changeConsent(Action cb);
    bool hasRequestedConsent() const { return consentRequested_; }
    bool requiresConsent() const { return requireConsent_; }
    bool getConsentNPA() const { return consentNPA_; }

    // [SECTION] Activity
    // From the constructor (true) and the driver on pause, focus and quit. Hooks hear of changes only
    // from coreInited on; the bridge always.
    void setActiveState(bool state) override;
    bool isLive() const { return isLv_; }

    // [SECTION] Pass-through services
    // With a generic alert callback set it is called instead of the native alert and cb never runs.
    // Where no native side shows alerts (the simulator) they are held until a generic callback is set
    // (at most MAX_HELD_ALERTS, oldest dropped first), so the player still sees them.
    void showAlert(const std::string& title, const std::string& msg, const std::optional<std::string>& okBut,
                   const std::optional<std::string>& cancelBut, BoolCB cb);
    // Delivers the held alerts to cb, in order.
    void setGenericAlertCB(AlertCB cb);
    std::size_t heldAlertCount() const { return heldAlerts_.size(); }
    static constexpr std::size_t MAX_HELD_ALERTS = 8;
    void showToast(const std::string& s);
    void openUrl(const std::string& url);
    void setActivityCallback(BoolCB cb);
    void getPackageVersion(Misc::TextCB cb);
    void setOnUpdateCB(Action u);
    void wwwRequest(const std::string& url, const std::optional<std::string>& postData,
                    const std::optional<engine::WebHeaders>& headers, WWWResult onResult);
    void wwwRequest(const std::string& url, const std::optional<engine::WebForm>& form, WWWResult onResult);
    const std::optional<ConnectedDisplayInfo>& getConnectedDisplayInfo() const { return connectedDisplayInfo_; }

    // [SECTION] Rating prompt (the rules live in RatePolicy, its memory in the misc storage)
    void isRateAvailable(std::function<void(bool)> cb);
    // Nothing unless the last check said available; one prompt per check.
    void rate(const MarketInfo& mi);
    RatePolicy& getRatePolicy();

    // [SECTION] Store pages
    static constexpr const char* UNKNOWN_PLATFORM = "Unknown platform";
    // The running platform's entry of an app from its per-store ids; throws UNKNOWN_PLATFORM where this
    // host has no store (the simulator among them).
    MarketInfo getMarketInfo(const std::string& protocol, const std::optional<std::string>& iOSId,
                             const std::optional<std::string>& OSXId, const std::optional<std::string>& androidId,
                             const std::optional<std::string>& fbId, const std::optional<std::string>& fbNamespace,
                             const std::optional<std::string>& tizenId,
                             const std::optional<std::string>& uwpMarketId) const;
    // The store component's page, without URL parameters.
    void openStorePage(bool openInEmbeddedWindow, bool openAppIfInstalled, const MarketInfo& mi);

    // [SECTION] Platform queries (pCap-based ones are valid after the first initialisation step)
    Platform getPlatform() const { return platform_; }
    std::int32_t getStoreVariant() const { return storeVariant_; }
    std::int32_t getGamesVariant() const { return gamesVariant_; }
    const std::optional<PlatformCapabilities>& getPlatformCapabilities() const { return pCap_; }
    bool isVariantAmazon(std::int32_t variant) const;
    bool isPlatformTV() const { return pCap_ && pCap_->isTV; }
    bool isPlatformTablet() const { return pCap_ && pCap_->isTablet; }
    bool isPlatformTabletSmall() const { return pCap_ && pCap_->isTabletSmall; }
    bool isPlatformWatch() const { return pCap_ && pCap_->isWatch; }
    bool platformHasVirtualNavBar() const { return pCap_ && pCap_->hasVirtualNavBar; }
    bool isPlatformConsole() const;
    bool isPlatformWeb() const;
    bool isPlatformFacebook() const;
    bool isPlatformStandalone() const;
    bool shouldCheckPlatformResolution() const { return platform_ == Platform::OSX; }
    virtual bool platformHasShareCapability();
    bool mustShowQuitButton() const;
    bool shouldQuitOnBack() const { return true; }
    bool mustShowQuitConfirmation() const;
    bool isBackActionEnabled() const { return backActionEnabled_; }
    void setBackActionEnabled(bool enabled) { backActionEnabled_ = enabled; }

    // [SECTION] Game services
    virtual bool hasGameServices();
    bool isLoggedInGameServices() const { return lastLoginStatus_ == LoginStatus::Signed; }
    bool hasGameServicesLoginError() const { return lastLoginStatus_ == LoginStatus::Error; }
    LoginStatus getLoginStatus() const { return lastLoginStatus_; }
    std::optional<UserInfo> getGameServicesUserProfile();
    void setGamesServicesLoginStatusCB(BoolCB cb) { gamesServicesLoginStatusCB = std::move(cb); }
    void setShowScoresAchievementsCallback(ShowScoresCB sscb, Action showAchievementsCB);
    void setReportAchievementCB(AchievementCB cb) { reportAchievementCB_ = std::move(cb); }
    GameService getGamesServiceType();

    void gamesServicesLogin();
    void gamesServicesLogout();
    void gamesServicesToggleLogin(Action cb);
    // Forgets a pending toggle whose answer never came, so the next toggle is sent; its callback is dropped
    // uncalled, and a late answer still changes the state and reaches the login-status listener.
    void abandonToggleLogin() { toggleLoginCB_ = nullptr; }

    void showScores(const std::string& lbId);
    // Sends only while signed in.
    void submitScore(const std::string& leaderboardId, std::int64_t score, bool isLegacy = false);
    void getScores(const std::string& leaderboardId, bool friends, std::int32_t skip, std::int32_t limit,
                   GetScoresCB cb);

    // Signs in first when needed; cb(shown). Ignored (cb never called) while a display request waits.
    virtual void showAchievements(BoolCB cb);
    // Answers false when not signed in; true when reported or nothing needed reporting (cb then only
    // runs when a report was sent).
    bool reportAchievement(const std::string& achievementId, const std::optional<std::string>& fbAchievementId,
                           std::int32_t progress, bool useLegacyAPI, BoolCB cb);
    void getAchievements(AchievementsListCB achievements, AchievementImageCB achievementsImagesCB);
    void cancelGetAchievementsImages();
    // The cache of the signed-in player's achievements; none until loaded.
    const std::optional<std::map<std::string, Achievement>>& getAchievements() const { return achievements_; }

    void gamesServicesSendEvent(const std::string& name, const Json& dimensions, const Json& measurements,
                                std::int32_t inc);
    void gamesServicesSetPresence(bool activeInTitle, const std::string& pId, const std::vector<std::string>& tokens);
    void gamesServicesShowUserProfile(const std::string& id);
    bool canShowGamesServicesUserProfile();

    bool mustShowGamesServicesLoginLogoutButtons();
    bool gamesServicesSingleLeaderboardsAndAchievementsButton() const;
    bool gamesServicesShouldDisableGameButtons() const { return true; }
    bool gamesServicesLogoutButtonChangesUser() const { return platform_ == Platform::WSA; }
    bool showScoresFriendsButton() const { return platform_ == Platform::WSA; }
    bool canTryLoginOnLoginError() const { return !isApplePlatform(); }

    // [SECTION] Facebook
    static constexpr const char* CORE_NOT_INITIALIZED = "Core not initialized";
    static constexpr const char* FB_BACKEND_NOT_AVAILABLE = "Backend not available";
    static constexpr const char* FB_ALLOW_FRIENDS_PERM =
        "Please allow the Friends list permission in Facebook's login dialog";
    // (ok, error message, recipients, app id, the player's Facebook user id)
    using FBInviteCB = std::function<void(bool ok, const std::string& error, const std::vector<std::string>& recipients,
                                          const std::string& appId, const std::string& userId)>;

    // The game's sign-in listener; registered with the misc component once (later calls only replace
    // the listeners). With suppressReqCallbacks and an ask listener, ask-to-sign-in events and request
    // data are held until suppressFBAskLoginAndRequestData(false).
    void setFBLoginCB(Misc::FBLoginCB cb, Action onFBAskLoginCB, bool suppressReqCallbacks = false);
    // Throw CORE_NOT_INITIALIZED until the core is initialised (coreInited, near the end of initCore).
    bool isFBBackendAvailable() const;
    bool isFBBackendDiverted() const;
    bool isFBRequestsAvailable() const;
    bool isFBLoggedIn(bool needsFriendsPerm, bool needsPublishPerm);
    std::optional<UserInfo> getFBUserProfile();
    // Only when not already signed in with those permissions.
    void fbLogin(bool needsFriendsPerm, bool needsPublishPerm);
    void fbLogout();
    // Signed in with the friends permission, else cb(empty).
    void fbGetFriends(Misc::FBFriendsCB cb);
    // Signs in with the friends permission first when needed.
    virtual void fbInvite(const std::string& title, const std::string& message, FBInviteCB cb);
    void fbShare(const std::string& url, BoolCB cb);
    void fbShare(const Achievement& achievement, BoolCB cb);
    // false releases what was held; true only sets the flag.
    void suppressFBAskLoginAndRequestData(bool suppress);
    bool isFBAskLoginAndRequestDataSuppressed() const { return fbAskReqCallbackSuppressed_; }
    void checkOnFBAskLogin();
    void checkOnFBRequestData();
    void checkOnFBRequestsCompletedData();
    // Made on first use; lives as long as the core.
    FBRequestManager& getFBRequestManager();

    // The game's sign-in listener; the run controller sets it directly.
    BoolCB gamesServicesLoginStatusCB;

    // NCommCore
    std::unique_ptr<BaseComp> getCustComponent(std::int32_t comp, NComm& nc) override;

protected:
    // [SECTION] Hooks (the game core overrides some of them)
    virtual void onReportAchievement(Achievement& ach);
    virtual void onResume();
    virtual void onPause() {}
    virtual void onCloudStorageDataUpdated(Storage2& /*st*/, bool /*userChanged*/) {}
    // May take keys out of newData (what it merged itself).
    virtual void onCloudStorageHasConflict(Storage2& /*st*/, Storage2::Dict& /*newData*/) {}
    virtual void onSetWatchOrientation();
    virtual void onConsentChanged(bool /*consentNPA*/) {}
    virtual bool shouldRequestConsent() { return true; }
    virtual std::string onGetConsentPrivacyPolicyUrl();
    virtual std::string onGetConsentPublisherId();
    virtual void onGSUserForcedSignIn(const UserInfo& user);
    virtual void onGSUserForcedSignOut(const UserInfo& user);
    virtual void onGSShowError();
    virtual std::string getWSAAchievementsEventPrefix();
    virtual void onGSLoginStatus(LoginStatus status, bool willLoadAchievementsLater);
    virtual void callGamesServicesLoginStatusCB(LoginStatus status);

    // Registers a store that takes part in the initial cloud load: setUser hands it the player, and
    // the store reports its first data through onInitialCloudStorageDataLoad. Throws
    // CLOUD_STORAGE_ALREADY_EXISTS + name (and STORAGE_ALREADY_EXISTS for a plain store of that name).
    using CloudUserSetter = std::function<void(const std::optional<UserInfo>& user)>;
    Storage2& registerCloudStorage(std::unique_ptr<Storage2> storage, CloudUserSetter setUser);
    void onInitialCloudStorageDataLoad(Storage2& st);
    // Every cloud store's setUser, in registration order.
    void setCloudStorageUserInfo(const std::optional<UserInfo>& user);

private:
    // A native alert whose answer nobody needs; routed like showAlert's generic path where there is
    // no native side to show it.
    void nativeAlert(const std::string& title, const std::string& msg);
    // Only the simulator lacks a native alert.
    bool hasNativeAlerts() const { return platform_ != Platform::Other; }
    bool isApplePlatform() const { return platform_ == Platform::iOS || platform_ == Platform::OSX; }
    Storage2& registerStorage(std::unique_ptr<Storage2> storage);

    // Initialisation steps, each started by the previous one's reply.
    void initStepHardware(Action initCB);
    void initStepVariants(Action initCB);
    void initStepGameServices(Action initCB);
    void initStepCloud(Action initCB);
    void initStepStorages(Action initCB, bool cloudAvailable);
    void initStepDisplay(Action initCB);
    void onCoreInited(Action cb);
    void startCloudStorageInitialLoad(Action cb, const std::optional<UserInfo>& user);
    void callCoreInitCallback(Action cb);
    void onCoreFinallyInited(Action cb);
    void onCoreFinallyInited2(const Action& cb);

    // Game services.
    void initGameServices(std::int32_t photoSize);
    void onLoginStatus(std::int32_t lgst, bool forcedSign, const std::optional<UserInfo>& oldUser, bool userInitiated);
    bool checkInitialGamesServicesLogin();
    void initGamesLogin2(bool checkLeaderboardsAndAchievements);
    bool displayPending() const { return !showLeaderboardId_.empty() || static_cast<bool>(tryShowAchievementsCB_); }
    void dropPendingDisplay();
    struct CloudEntry;
    // False when the store refused the player (an id that cannot name its file).
    bool giveUser(CloudEntry& entry, const std::optional<UserInfo>& user);

    // Facebook.
    void runFBRequestData(const std::vector<FBRequestData>& list);
    void onFBRequestsCompleted(const std::string& text);

    struct CloudEntry {
        std::string name;
        Storage2* storage; // owned through encStorage_
        CloudUserSetter setUser;
    };

    // Fields, in declaration order. The stores come before the bridge so that the bridge (and every
    // callback it holds) is destroyed first.
    std::vector<std::pair<std::string, std::unique_ptr<Storage2>>> encStorage_;
    StoreRegistry encStorageView_;
    std::vector<CloudEntry> cloudEncStorage_;

    Platform platform_;
    bool inCoreInit_ = false;
    std::optional<PlatformCapabilities> pCap_;
    bool isConsole_ = false;
    std::int32_t storeVariant_ = 0;
    std::int32_t gamesVariant_ = 0;
    bool hGameServices_ = false;
    bool doInitGameServices_ = false;
    std::int32_t gameServicesPhotoSize_ = 0;
    Action coreInitCallback_;
    bool coreInitCallbackCalled_ = false;
    std::int32_t checkInitialStorageLoadNum_ = 0;
    bool isLv_ = false;
    bool hasFirstActiveStateCall_ = false;
    AlertCB genericAlertCB_;
    std::vector<std::pair<std::string, std::string>> heldAlerts_; // (title, message)
    bool backActionEnabled_ = true;
    bool coreInited_ = false;
    std::string editorTargetPlatform_;
    std::optional<ConnectedDisplayInfo> connectedDisplayInfo_;
    InitialSceneLoaderCB initialSceneLoaderCB_;
    InitialSceneLoaderProgress initialSceneLoaderProgress_;
    bool iSceneDefaultsSet_ = false;
    std::optional<InitialSceneLoader> iSceneLoader_;
    bool iSceneDone_ = false;
    Action iSceneCoreCB_;
    bool initialSceneIsLoading_ = false;
    BundleSettings bundleSettings_;
    std::unique_ptr<engine::WebRequests> bundleWeb_;
    std::unique_ptr<AssetBundleManager> assetBundleManager_;
    InitialBundleSource initialBundleSource_;
    bool requireConsent_ = false;
    bool consentNPA_ = false;
    bool coreFinally2Called_ = false;
    bool consentRequested_ = false;

    LoginStatus lastLoginStatus_ = LoginStatus::NotSigned;
    std::string showLeaderboardId_;
    BoolCB tryShowAchievementsCB_;
    std::optional<std::map<std::string, Achievement>> achievements_;
    std::string achievementsUserId_;
    ShowScoresCB showScoresCB_;
    Action showAchievementsCB_;
    bool doInitialGamesServicesLogin_ = true;
    // True from the one-time automatic sign-in's request until its answer: nobody asked for it, so its failure
    // shows no error unless the player has meanwhile asked for a sign-in, a leaderboard or the achievements.
    bool automaticLoginPending_ = false;
    Action toggleLoginCB_;
    AchievementCB reportAchievementCB_;
    std::int32_t gameServicesLoginTimeoutInSecs_ = 0;

    Misc::FBLoginCB fbLoginCB_;
    bool fbLoginCBAdded_ = false;
    bool fbAskReqCallbackSuppressed_ = false;
    Action onFBAskLoginCB_;
    std::optional<std::vector<FBRequestData>> fbReqData_;
    bool hasFBAskLogin_ = false;
    std::optional<std::string> fbReqCompletedData_;
    std::function<void(bool signedIn)> fbInternalLoginCB_;

    std::unique_ptr<NComm> nComm_;
    std::unique_ptr<RatePolicy> ratePolicy_;         // made on first use; uses the bridge's components
    std::unique_ptr<BridgeCloudCore> cloudCore_;     // the cloud stores' way to the bridge, made on first use
    std::unique_ptr<FBRequestManager> fbReqManager_; // made on first use
    LifeToken life_;                                 // guards continuations handed to the stores and the driver
};

} // namespace grove
