/*
 * Drives the start-up of the native core and keeps the registry of its stores. initCore runs a
 * chain in which each step starts the next from its reply: hardware, variants, game services,
 * cloud availability, stores, display, then the first cloud loads and, where wanted, the consent
 * form, before the caller's callback runs. An initial scene bundle may load alongside, and the
 * callback waits for both sides. Most other methods forward to components of the bridge, which is
 * created in the constructor and released last in the destructor. Flags such as coreInited_,
 * coreInitCallbackCalled_ and iSceneDone_ tell late or early replies how far the chain has come.
 */
#include "native/BaseCore.h"

#include "native/Ads.h"
#include "native/BridgeCloudCore.h"
#include "native/CoreNativeBehaviour.h"
#include "native/FBRequestManager.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/Network.h"
#include "native/PlatformVariants.h"
#include "native/Social.h"
#include "native/Store.h"

#include "engine/fs/RegularFile.h"
#include "engine/log/Log.h"

#include "storage/CloudLogStorage2.h"

#include <algorithm>
#include <stdexcept>
#include <variant>

namespace grove {
namespace {

constexpr const char* TAG = "BaseCore";

} // namespace

// [SECTION] Construction and registry

Platform BaseCore::detectPlatform() {
#if defined(__APPLE__)
    return Platform::OSX;
#elif defined(_WIN32)
    return Platform::ThirdParty;
#else
    // Linux, for example, ends up here. On this platform bundles and the initial scene take part
    // only when bundleSettings_ is configured; see initCore and bundlePlatform.
    return Platform::Other;
#endif
}

BaseCore::BaseCore(bool isEditorContext) : BaseCore(isEditorContext, detectPlatform()) {}

BaseCore::BaseCore(bool isEditorContext, Platform platform) : platform_(platform) {
    // No console build exists for this desktop target.
    isConsole_ = false;
    // The bridge has to exist before setActiveState, which passes the state on to it. Since
    // coreInited_ is not yet set, that call triggers no onResume.
    nComm_ = NComm::initInstance(this, platform_, isEditorContext);
    setActiveState(true);
    initStorage(MISC_STORAGE_NAME, std::nullopt, false);
}

BaseCore::~BaseCore() {
    // Stores first: cloud stores reach the bridge through cloudCore_ until they are gone. Callbacks the
    // bridge still holds are guarded by life_ or by the stores' own liveness.
    life_.reset();
    // The first two lists hold plain pointers into the stores that encStorage_ owns, so they are
    // emptied before their targets go.
    cloudEncStorage_.clear();
    encStorageView_.clear();
    encStorage_.clear();
    // The rating policy was built on the bridge's Misc and Store components and cloudCore_ on the
    // bridge itself, so both are released before nComm_.
    ratePolicy_.reset();
    fbReqManager_.reset();
    cloudCore_.reset();
    nComm_.reset();
}

// Takes ownership and files the store twice: encStorage_ owns it, encStorageView_ is the list that
// lookups, masterInit and onResume walk. A duplicate name throws, and the rejected store is
// destroyed with the argument.
Storage2& BaseCore::registerStorage(std::unique_ptr<Storage2> storage) {
    const std::string name = storage->getName();
    if (hasStorage(name))
        throw std::invalid_argument(STORAGE_ALREADY_EXISTS + name);
    // Taken before the move below. Only the owning pointer moves, so the reference stays valid
    // while the list grows.
    auto& ref = *storage;
    encStorage_.emplace_back(name, std::move(storage));
    encStorageView_.emplace_back(name, &ref);
    return ref;
}

Storage2& BaseCore::initStorage(const std::string& name, const std::optional<std::string>& pass, bool isLegacyRW) {
    // Checked here as well as in registerStorage, so that a duplicate name throws before a second
    // Storage2 is constructed for it.
    if (hasStorage(name))
        throw std::invalid_argument(STORAGE_ALREADY_EXISTS + name);
    return registerStorage(std::make_unique<Storage2>(name, pass, isLegacyRW));
}

Storage2& BaseCore::registerCloudStorage(std::unique_ptr<Storage2> storage, CloudUserSetter setUser) {
    // A cloud store appears in both registries. The cloud list is extended only after
    // registerStorage has succeeded, so a name clash with a plain store throws and leaves the
    // cloud list as it was.
    const std::string name = storage->getName();
    const bool known = std::any_of(cloudEncStorage_.begin(), cloudEncStorage_.end(),
                                   [&](const CloudEntry& e) { return e.name == name; });
    if (known)
        throw std::invalid_argument(CLOUD_STORAGE_ALREADY_EXISTS + name);
    auto& ref = registerStorage(std::move(storage));
    cloudEncStorage_.push_back(CloudEntry{name, &ref, std::move(setUser)});
    return ref;
}

CloudStorage2& BaseCore::initCloudStorage(const std::string& name, const std::optional<std::string>& pass,
                                          bool useTransactionsLog, CloudStorage2::Providers providers,
                                          bool isLegacyRW) {
    // Both name checks come before anything is built, so a refused name creates neither a store
    // nor the shared cloud core.
    if (std::any_of(cloudEncStorage_.begin(), cloudEncStorage_.end(),
                    [&](const CloudEntry& e) { return e.name == name; }))
        throw std::invalid_argument(CLOUD_STORAGE_ALREADY_EXISTS + name);
    if (hasStorage(name))
        throw std::invalid_argument(STORAGE_ALREADY_EXISTS + name);
    // Created with the first cloud store and shared by the later ones, which hold a reference to
    // it.
    if (!cloudCore_)
        cloudCore_ = std::make_unique<BridgeCloudCore>(*nComm_);
    auto initialLoad = [this](CloudStorage2& st) { onInitialCloudStorageDataLoad(st); };
    std::unique_ptr<CloudStorage2> store;
    // The log-based store is given only the initial-load callback. Updates and conflicts are
    // reported to this core only by the plain cloud store.
    if (useTransactionsLog) {
        store =
            std::make_unique<CloudLogStorage2>(name, pass, isLegacyRW, *cloudCore_, initialLoad, std::move(providers));
    } else {
        store = std::make_unique<CloudStorage2>(
            name, pass, isLegacyRW, *cloudCore_,
            [this](CloudStorage2& st, bool userChanged) { onCloudStorageDataUpdated(st, userChanged); },
            [this](CloudStorage2& st, Storage2::Dict& other) { onCloudStorageHasConflict(st, other); }, initialLoad,
            std::move(providers));
    }
    // Read before the pointer is moved away. The setter keeps this raw pointer, which is sound
    // because the destructor clears the setters before the stores.
    auto* cloud = store.get();
    registerCloudStorage(std::move(store), [cloud](const std::optional<UserInfo>& user) { cloud->setUser(user); });
    return *cloud;
}

bool BaseCore::hasStorage(const std::string& name) const {
    return std::any_of(encStorageView_.begin(), encStorageView_.end(), [&](const auto& e) { return e.first == name; });
}

Storage2& BaseCore::getStorage(const std::string& name) const {
    for (const auto& [storeName, store] : encStorageView_)
        if (storeName == name)
            return *store;
    // Lookup never creates a store; asking for an unregistered name is an error of the caller.
    throw std::out_of_range(STORAGE_NOT_REGISTERED + name);
}

GameLib& BaseCore::getGameLib() {
    return nComm_->getGameLib();
}
Store& BaseCore::getStore() {
    return nComm_->getStore();
}
Social& BaseCore::getSocial() {
    return nComm_->getSocial();
}
Misc& BaseCore::getMisc() {
    return nComm_->getMisc();
}
Ads& BaseCore::getAds() {
    return nComm_->getAds();
}
Network& BaseCore::getNetwork() {
    return nComm_->getNetwork();
}
BaseComp& BaseCore::getCust() {
    return nComm_->getComponent(NComm::COMP_CUST);
}

std::unique_ptr<BaseComp> BaseCore::getCustComponent(std::int32_t, NComm&) {
    return nullptr;
}

// [SECTION] Initialisation

void BaseCore::initCore(Action initCB) {
    // The flag is set before the first step, so a second call throws even while the chain is still
    // waiting for replies.
    if (inCoreInit_)
        throw std::logic_error(INIT_CORE_ALREADY_CALLED);
    inCoreInit_ = true;
    // The editor's build target is never reachable from a desktop build: editorTargetPlatform stays empty.
    initStepHardware(std::move(initCB));
}

void BaseCore::initCore(Action initCB, InitialSceneLoaderCB initialSceneLoaderCB,
                        InitialSceneLoaderProgress initialSceneLoaderProgress) {
    // On Platform::Other without configured bundle settings both scene callbacks are dropped.
    // iSceneLoader_ then stays empty and start-up does not wait for a scene.
    if (platform_ != Platform::Other || bundleSettings_.configured()) {
        initialSceneLoaderCB_ = std::move(initialSceneLoaderCB);
        initialSceneLoaderProgress_ = std::move(initialSceneLoaderProgress);
    }
    initCore(std::move(initCB));
}

void BaseCore::startInitialSceneLoad() {
    // Needs a scene request, which onCoreInited obtains. One load runs at a time, but the flag is
    // cleared on completion, so a failed load can be started again.
    if (initialSceneIsLoading_)
        throw std::logic_error(INITIAL_SCENE_ALREADY_LOADING);
    if (!iSceneLoader_)
        throw std::logic_error(NO_SCENE_BUNDLE_REQUEST);
    initialSceneIsLoading_ = true;
    // Both callbacks go through life_.guard because the load may finish after the core is gone;
    // the destructor resets life_ first.
    auto progress = life_.guard([this](float p) {
        if (initialSceneLoaderProgress_)
            initialSceneLoaderProgress_(p, std::nullopt);
    });
    auto done = life_.guard([this](std::optional<std::string> error) {
        initialSceneIsLoading_ = false;
        // A failure is reported as progress -1 with the error text. iSceneDone_ stays false, so a
        // start-up callback already parked in iSceneCoreCB_ keeps waiting until a retry succeeds.
        if (error) {
            // The callback stays, so a later startInitialSceneLoad can retry.
            if (initialSceneLoaderProgress_)
                initialSceneLoaderProgress_(-1.0f, error);
            return;
        }
        initialSceneLoaderProgress_ = nullptr;
        if (iSceneDone_)
            return;
        iSceneDone_ = true;
        // The scene finished after the core, so the parked callback continues here. If the scene
        // finishes first, iSceneCoreCB_ is still empty and callCoreInitCallback goes straight on,
        // because it finds iSceneDone_ set.
        if (coreInitCallbackCalled_ && iSceneCoreCB_) {
            Action cb = std::move(iSceneCoreCB_);
            iSceneCoreCB_ = nullptr;
            onCoreFinallyInited(std::move(cb));
        }
    });
    // A source set in initialBundleSource_ replaces the bundle manager for the initial scene and
    // reports through the same two callbacks.
    if (initialBundleSource_) {
        initialBundleSource_(*iSceneLoader_, std::move(progress), std::move(done));
        return;
    }
    const InitialSceneLoader request = *iSceneLoader_;
    // The manager reports whole-number progress, widened to float for the listener. The loaded
    // bundle itself is ignored here; only the error decides the outcome.
    getAssetBundleManager().load(
        request.assetBundle, request.ignoreDependencyBundles, request.extractBundles,
        [progress = std::move(progress)](std::int32_t p) { progress(static_cast<float>(p)); },
        [done = std::move(done)](EngineBundle, const BundleError& error) { done(error); });
}
AssetBundleManager& BaseCore::getAssetBundleManager() {
    // Built on first use, together with the hook that drives it. The hook pumps web requests
    // before the manager and skips them until bundleWebRequests has created them.
    if (!assetBundleManager_) {
        assetBundleManager_ = std::make_unique<AssetBundleManager>(*this);
        CoreNativeBehaviour::setABLoader(life_.guard([this] {
            if (bundleWeb_)
                bundleWeb_->update();
            assetBundleManager_->onUpdate();
        }));
    }
    // Defaults from the scene request are applied once. A variant or language missing from the
    // request falls back to bundleSettings_, while the country has no fallback: a request with
    // only a language takes its variant from the settings.
    if (iSceneLoader_ && !iSceneDefaultsSet_) {
        iSceneDefaultsSet_ = true;
        assetBundleManager_->setDefaults(iSceneLoader_->variant ? iSceneLoader_->variant : bundleSettings_.defaultVariant,
                                         iSceneLoader_->lang ? iSceneLoader_->lang : bundleSettings_.defaultLang,
                                         iSceneLoader_->country);
    } else if (!iSceneLoader_ && !iSceneDefaultsSet_ && (bundleSettings_.defaultVariant || bundleSettings_.defaultLang) &&
               !assetBundleManager_->getLoader().getDefaultVariant() && !assetBundleManager_->getLoader().getDefaultLang()) {
        // Used while there is no scene request and the loader has neither default.
        // iSceneDefaultsSet_ stays false, so a request that arrives later still overrides these
        // values.
        assetBundleManager_->setDefaults(bundleSettings_.defaultVariant, bundleSettings_.defaultLang, std::nullopt);
    }
    return *assetBundleManager_;
}

std::optional<std::string> BaseCore::getQualityTag() {
    return getAssetBundleManager().getQualityTag();
}

Platform BaseCore::bundlePlatform() const {
    // With bundle settings configured, Platform::Other uses the bundles of ThirdParty; every other
    // case keeps its own platform.
    return platform_ == Platform::Other && bundleSettings_.configured() ? Platform::ThirdParty : platform_;
}

std::string BaseCore::streamingAssetsPath() const {
    // A configured url takes precedence over the local folder.
    return bundleSettings_.url.empty() ? bundleSettings_.folder : bundleSettings_.url;
}

engine::WebRequests& BaseCore::bundleWebRequests() {
    if (!bundleWeb_)
        bundleWeb_ = std::make_unique<engine::WebRequests>();
    return *bundleWeb_;
}

void BaseCore::loadBuiltInResource(const std::string& name, BytesCB done) {
    // This build's built-in resources are the files beside the bundles.
    const std::string file = streamingAssetsPath() + "/" + AssetBundleMeta::AB_DATA_PATH_NAME + "/" + name +
                             (name == AssetBundleMeta::MANIFEST_META_NAME ? ".json" : "");
    // The web branch answers later, from the request's result. The file branch below calls done
    // before this method returns, so callers must cope with both.
    if (isWebPlayer()) {
        bundleWebRequests().get(file, {}, [done = std::move(done)](engine::WebResult result) {
            done(result.ok() ? std::optional(std::move(result.body)) : std::nullopt, result.error);
        });
        return;
    }
    const auto text = engine::readRegularFile(file, ZipBundle::MAX_FILE_BYTES);
    done(text.ok() ? std::optional(text.text) : std::nullopt, text.error);
}

void BaseCore::loadAssetData(const std::string& name, BytesCB done) {
    getMisc().loadAssetData(name, true, [done = std::move(done)](Misc::AssetContent content, std::string error) {
        // Content that is not text is reported as absent, together with whatever error came with
        // it.
        if (const auto* text = std::get_if<std::string>(&content))
            done(*text, error);
        else
            done(std::nullopt, error);
    });
}

void BaseCore::loadOnDemandAsset(const std::string& tag, bool isPatch, PercentCB progress, PathCB finished) {
    getMisc().loadOnDemandAsset(tag, isPatch, std::move(progress),
                                [finished = std::move(finished)](std::string path, std::string error) {
                                    if (!finished)
                                        return;
                                    // An empty path is how the component signals failure; it
                                    // becomes nullopt, so listeners need not test for an empty
                                    // string.
                                    if (path.empty())
                                        finished(std::nullopt, error);
                                    else
                                        finished(path, error);
                                });
}

void BaseCore::unloadOnDemandAsset(const std::string& tag, bool isPatch) {
    getMisc().unloadOnDemandAsset(tag, isPatch);
}

void BaseCore::initStepHardware(Action initCB) {
    // Capabilities that are already known are not asked for again; the chain moves on at once.
    if (pCap_) {
        initStepVariants(std::move(initCB));
        return;
    }
    // Like the replies of the following steps, this one is guarded by life_, so an answer that
    // outlives the core does not touch it.
    getMisc().getPlatformHardware(life_.guard([this, initCB = std::move(initCB)](PlatformCapabilities cap) {
        pCap_ = cap;
        initStepVariants(initCB);
    }));
}

void BaseCore::initStepVariants(Action initCB) {
    if (isPlatformWatch())
        onSetWatchOrientation();
    getMisc().getPlatformVariant(
        life_.guard([this, initCB = std::move(initCB)](std::int32_t storeVariant, std::int32_t gamesVariant) {
            // isPlatformStandalone, isPlatformFacebook and platformHasShareCapability read these
            // two values, so their answers can change once this reply arrives.
            storeVariant_ = storeVariant;
            gamesVariant_ = gamesVariant;
            initStepGameServices(initCB);
        }));
}

void BaseCore::initStepGameServices(Action initCB) {
    getGameLib().isAvailable(life_.guard([this, initCB = std::move(initCB)](bool available) {
        hGameServices_ = available;
        initStepCloud(initCB);
    }));
}

void BaseCore::initStepCloud(Action initCB) {
    // Cloud availability is not kept in a member; it travels as an argument to the store step, its
    // only user.
    getGameLib().isCloudStorageAvailable(life_.guard(
        [this, initCB = std::move(initCB)](bool cloudAvailable) { initStepStorages(initCB, cloudAvailable); }));
}

void BaseCore::initStepStorages(Action initCB, bool cloudAvailable) {
    // Start-up continues once masterInit reports completion. A store has to be registered by now
    // to be in the list handed over here.
    Storage2::masterInit(encStorageView_, cloudAvailable, false,
                         life_.guard([this, initCB = std::move(initCB)] { initStepDisplay(initCB); }));
}

void BaseCore::initStepDisplay(Action initCB) {
    getMisc().getConnectedDisplayInfo(
        life_.guard([this, initCB = std::move(initCB)](std::optional<ConnectedDisplayInfo> info) {
            connectedDisplayInfo_ = std::move(info);
            onCoreInited(initCB);
        }));
}

void BaseCore::onCoreInited(Action cb) {
    // Set before anything below runs, because from now on setActiveState and onResume reach the
    // stores.
    coreInited_ = true;
    if (initialSceneLoaderCB_) {
        // The request is asked for once, only after the platform steps have finished, and may be
        // empty, in which case no scene is loaded or awaited.
        iSceneLoader_ = initialSceneLoaderCB_();
        initialSceneLoaderCB_ = nullptr;
        // The bundle loads alongside the rest of the sequence.
        if (iSceneLoader_)
            startInitialSceneLoad();
    }
    // With game services the callback is parked in coreInitCallback_ while they start. Without
    // them the cloud stores load with no user.
    if (hasGameServices()) {
        coreInitCallback_ = std::move(cb);
        initGameServices(gameServicesPhotoSize_);
    } else {
        startCloudStorageInitialLoad(std::move(cb), std::nullopt);
    }
}

void BaseCore::startCloudStorageInitialLoad(Action cb, const std::optional<UserInfo>& user) {
    // Without cloud stores nobody would ever count down, so start-up continues directly.
    if (cloudEncStorage_.empty()) {
        callCoreInitCallback(std::move(cb));
        return;
    }
    // The counter and callback are set before the first setUser, since a store may answer within
    // that call. With three stores it starts at 3, and the third answer continues start-up.
    checkInitialStorageLoadNum_ = static_cast<std::int32_t>(cloudEncStorage_.size());
    coreInitCallback_ = std::move(cb);
    // A store may answer during setUser; walk a copy so that nothing it registers disturbs the walk.
    auto entries = cloudEncStorage_;
    for (auto& entry : entries) {
        if (!giveUser(entry, user))
            onInitialCloudStorageDataLoad(*entry.storage); // it keeps its device data; start-up goes on
    }
}

bool BaseCore::giveUser(CloudEntry& entry, const std::optional<UserInfo>& user) {
    // An entry without a setter counts as accepted. False means that the setter threw, and during
    // start-up the caller then counts the store as loaded.
    if (!entry.setUser)
        return true;
    try {
        entry.setUser(user);
        return true;
    } catch (const std::exception&) {
        // The message may hold the player id: name the store only.
        engine::Log::warn(TAG, "cloud store {} refused the signed-in player", entry.name);
        return false;
    }
}

void BaseCore::onInitialCloudStorageDataLoad(Storage2&) {
    // Loads reported after start-up has moved on no longer count.
    if (coreInitCallbackCalled_)
        return;
    // With two stores the counter goes 2, 1, 0 and the second report continues. The callback is
    // passed by value, so it survives callCoreInitCallback clearing the member.
    if (--checkInitialStorageLoadNum_ <= 0)
        callCoreInitCallback(coreInitCallback_);
}

void BaseCore::setCloudStorageUserInfo(const std::optional<UserInfo>& user) {
    // Here a refusal is only logged; no load counter is involved. The copy keeps the walk stable
    // if a setter registers another store.
    auto entries = cloudEncStorage_;
    for (auto& entry : entries)
        giveUser(entry, user);
}

void BaseCore::callCoreInitCallback(Action cb) {
    // Set before the scene check, because the scene's completion handler reads it to decide
    // whether a callback is waiting.
    coreInitCallbackCalled_ = true;
    coreInitCallback_ = nullptr;
    // The core is ready but the scene is not: park the callback for the completion handler in
    // startInitialSceneLoad.
    if (iSceneLoader_ && !iSceneDone_) {
        iSceneCoreCB_ = std::move(cb);
        return;
    }
    onCoreFinallyInited(std::move(cb));
}

void BaseCore::onCoreFinallyInited(Action cb) {
    if (!shouldRequestConsent()) {
        onCoreFinallyInited2(cb);
        return;
    }
    try {
        requestConsent([this, cb = std::move(cb)] {
            // A repeated consent answer must not run the rest of start-up twice.
            if (coreFinally2Called_)
                return;
            coreFinally2Called_ = true;
            onCoreFinallyInited2(cb);
        });
    } catch (const std::exception& e) {
        // This usually runs inside a reply's dispatch, which drops exceptions quietly; a core without
        // consent settings would stop here without a word.
        engine::Log::error(TAG, "start-up stopped before consent: {}", e.what());
        throw;
    }
}

void BaseCore::onCoreFinallyInited2(const Action& cb) {
    if (cb)
        cb();
    // Delivers the first resume, after the caller's callback, if the application is active and
    // setActiveState has not yet notified the core. A state change after coreInited_ was set has
    // already marked the flag, so no second resume follows.
    if (!hasFirstActiveStateCall_ && isLv_) {
        hasFirstActiveStateCall_ = true;
        onResume();
    }
}

// [SECTION] Consent

void BaseCore::requestConsent(Action cb) {
    if (consentRequested_)
        throw std::logic_error(CONSENT_ALREADY_REQUESTED);
    // Ask the hooks first: a core without consent settings fails here, before anything is marked.
    const std::string publisherId = onGetConsentPublisherId();
    const std::string privacyUrl = onGetConsentPrivacyPolicyUrl();
    // Marked before the request is sent, so a second call made while the form is open throws.
    consentRequested_ = true;
    getAds().requestConsent(publisherId, privacyUrl,
                            life_.guard([this, cb = std::move(cb)](bool, bool consentRequired, std::int32_t consent) {
                                // Both results are stored before the callback runs, so start-up
                                // code can already read the consent state.
                                requireConsent_ = consentRequired;
                                consentNPA_ = consent == Ads::CONSENT_NON_PERSONALIZED;
                                if (cb)
                                    cb();
                            }));
}

void BaseCore::changeConsent(Action cb) {
    // requireConsent_ comes from the answer to requestConsent, so the choice can be changed only
    // after that answer said consent is required.
    if (!requireConsent_)
        throw std::logic_error(CONSENT_NOT_REQUIRED);
    getAds().changeConsent(life_.guard([this, cb = std::move(cb)](bool, std::int32_t consent) {
        if (cb)
            cb();
        const bool npa = consent == Ads::CONSENT_NON_PERSONALIZED;
        // onConsentChanged fires only when the choice flips. Going from CONSENT_PERSONALIZED to
        // CONSENT_NON_PERSONALIZED turns false into true and fires; confirming the same choice
        // does not.
        if (npa != consentNPA_) {
            consentNPA_ = npa;
            onConsentChanged(consentNPA_);
        }
    }));
}

std::string BaseCore::onGetConsentPrivacyPolicyUrl() {
    throw std::logic_error(CONSENT_PRIVACY_URL_NOT_SET);
}

std::string BaseCore::onGetConsentPublisherId() {
    throw std::logic_error(CONSENT_PUBLISHER_ID_NOT_SET);
}

// [SECTION] Activity

void BaseCore::setActiveState(bool state) {
    // Repeated reports of the same state are dropped, so resume and pause alternate.
    if (state == isLv_)
        return;
    isLv_ = state;
    // Before the core is ready only the state is remembered and the bridge told;
    // onCoreFinallyInited2 makes up for the missed resume.
    if (coreInited_) {
        hasFirstActiveStateCall_ = true;
        if (state)
            onResume();
        else
            onPause();
    }
    if (nComm_)
        nComm_->setActiveState(state);
}

void BaseCore::onResume() {
    if (!coreInited_)
        return;
    for (const auto& [name, store] : encStorageView_)
        store->onResume();
}

void BaseCore::onSetWatchOrientation() {
    // Watches are never reported on this build; there is no orientation lock to apply.
    engine::Log::debug(TAG, "watch screen set-up skipped: no orientation control on this host");
}

// [SECTION] Pass-through services

void BaseCore::showAlert(const std::string& title, const std::string& msg, const std::optional<std::string>& okBut,
                         const std::optional<std::string>& cancelBut, BoolCB cb) {
    // The generic callback has priority here and receives only title and message. Button texts and
    // cb are used on the native path alone.
    if (genericAlertCB_) {
        genericAlertCB_(title, msg, std::nullopt);
        return;
    }
    if (!hasNativeAlerts()) {
        nativeAlert(title, msg); // held for the generic callback
        return;
    }
    getMisc().showAlert(title, msg, okBut, cancelBut, std::move(cb));
}

void BaseCore::nativeAlert(const std::string& title, const std::string& msg) {
    // Unlike showAlert, this prefers the native dialog and falls back to the generic callback.
    // With neither available the alert is held.
    if (hasNativeAlerts()) {
        getMisc().showAlert(title, msg, std::string(ALERT_OK), std::nullopt, nullptr);
        return;
    }
    if (genericAlertCB_) {
        genericAlertCB_(title, msg, std::nullopt);
        return;
    }
    // The held list is bounded: when it is full the oldest alert makes room for the newest.
    if (heldAlerts_.size() >= MAX_HELD_ALERTS)
        heldAlerts_.erase(heldAlerts_.begin());
    heldAlerts_.emplace_back(title, msg);
}

void BaseCore::setGenericAlertCB(AlertCB cb) {
    genericAlertCB_ = std::move(cb);
    if (!genericAlertCB_)
        return;
    // The list is taken out before the replay, so an alert raised from within the callback cannot
    // disturb the walk. Held alerts are delivered in the order they were raised.
    auto held = std::move(heldAlerts_);
    heldAlerts_.clear();
    for (const auto& [title, msg] : held)
        genericAlertCB_(title, msg, std::nullopt);
}

void BaseCore::showToast(const std::string& s) {
    getMisc().showToast(s);
}
void BaseCore::openUrl(const std::string& url) {
    getMisc().openUrl(url);
}
void BaseCore::setActivityCallback(BoolCB cb) {
    getMisc().setActivityCB(std::move(cb));
}
void BaseCore::getPackageVersion(Misc::TextCB cb) {
    getMisc().getPackageVersion(std::move(cb));
}
void BaseCore::setOnUpdateCB(Action u) {
    nComm_->setOnUpdateCB(std::move(u));
}
void BaseCore::wwwRequest(const std::string& url, const std::optional<std::string>& postData,
                          const std::optional<engine::WebHeaders>& headers, WWWResult onResult) {
    nComm_->onWWWRequest(url, postData, headers, std::move(onResult));
}
void BaseCore::wwwRequest(const std::string& url, const std::optional<engine::WebForm>& form, WWWResult onResult) {
    nComm_->onWWWRequest(url, form, std::move(onResult));
}

// [SECTION] Rating prompt

RatePolicy& BaseCore::getRatePolicy() {
    // Built on first use, with the misc store as its preferences. The lambdas capture this, which
    // holds because the core owns the policy.
    if (!ratePolicy_) {
        RatePolicy::Prefs prefs;
        prefs.getText = [this](const std::string& key) -> std::optional<std::string> {
            // A missing key yields the null default, and a value of another type is treated the
            // same way: the policy sees no setting instead of an exception.
            const auto v = getMiscStorage().get(key, Storage2::Value());
            return v.is_string() ? std::optional(v.get<std::string>()) : std::nullopt;
        };
        prefs.getLong = [this](const std::string& key) -> std::optional<std::int64_t> {
            const auto v = getMiscStorage().get(key, Storage2::Value());
            return v.is_number_integer() ? std::optional(Storage2::toLong(v)) : std::nullopt;
        };
        prefs.setText = [this](const std::string& key, const std::string& value) { getMiscStorage().set(key, value); };
        prefs.setLong = [this](const std::string& key, std::int64_t value) { getMiscStorage().set(key, value); };
        prefs.commit = [this] { getMiscStorage().commit(); };
        ratePolicy_ = std::make_unique<RatePolicy>(getMisc(), getStore(), std::move(prefs),
                                                   platform_ == Platform::iOS && isPlatformTV());
    }
    return *ratePolicy_;
}

void BaseCore::isRateAvailable(std::function<void(bool)> cb) {
    getRatePolicy().isRateAvailable(std::move(cb));
}

void BaseCore::rate(const MarketInfo& mi) {
    getRatePolicy().rate(mi);
}

// [SECTION] Platform queries

bool BaseCore::isVariantAmazon(std::int32_t variant) const {
    return platform_ == Platform::Android && variant == Misc::PLATFORM_VARIANT_AMAZON;
}

bool BaseCore::isPlatformConsole() const {
    // Only WSA asks the running device; elsewhere the answer is isConsole_, which the constructor
    // sets to false.
    return platform_ == Platform::WSA ? WSA::isConsole() : isConsole_;
}

bool BaseCore::isPlatformWeb() const {
    // No web player build exists for this code base.
    return false;
}

bool BaseCore::isPlatformFacebook() const {
    // Looks at the games variant, whereas isPlatformStandalone looks at the store variant. A
    // ThirdParty build with only its store variant set to Facebook is standalone but not Facebook
    // here.
    return platform_ == Platform::ThirdParty && gamesVariant_ == Misc::PLATFORM_VARIANT_FACEBOOK;
}

bool BaseCore::isPlatformStandalone() const {
    switch (platform_) {
    case Platform::OSX:
        return true;
    case Platform::ThirdParty:
        return storeVariant_ == Misc::PLATFORM_VARIANT_FACEBOOK;
    case Platform::WSA:
        // On WSA only a plain desktop qualifies: a phone, a touch-capable device or a console each
        // rules it out.
        return !WSA::isRunningOnPhone() && !WSA::isTouchCapable() && !WSA::isConsole();
    default:
        return false;
    }
}

bool BaseCore::platformHasShareCapability() {
    switch (platform_) {
    case Platform::iOS:
    case Platform::Android:
        return !isPlatformTV();
    case Platform::OSX:
        return true;
    case Platform::WSA:
        return !isPlatformConsole();
    case Platform::ThirdParty:
        // The exact opposite of isPlatformStandalone for ThirdParty: the Facebook store variant is
        // standalone and has no share capability.
        return storeVariant_ != Misc::PLATFORM_VARIANT_FACEBOOK;
    case Platform::Tizen:
        return false;
    case Platform::Switch:
    case Platform::Other:
        return true;
    }
    // Reached only for a value outside the cases above. The switch has no default, so compilers
    // can warn when a new Platform value is not handled.
    return false;
}

bool BaseCore::mustShowQuitButton() const {
    return platform_ == Platform::WSA && !WSA::isRunningOnPhone();
}

bool BaseCore::mustShowQuitConfirmation() const {
    // Wider than the button rule: OSX asks for confirmation although mustShowQuitButton is false
    // there.
    return mustShowQuitButton() || platform_ == Platform::OSX;
}

} // namespace grove
