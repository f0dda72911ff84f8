// The native message bridge: sends numbered messages to the platform's native side and routes each
// reply to the component that owns it. One variant per kind of host.
#pragma once

#include "native/BaseComp.h"
#include "native/NCommCore.h"
#include "native/NCommInterface.h"
#include "native/NativeMessage.h"
#include "native/NativeTypes.h"

#include "engine/web/WebRequests.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace grove {

class Ads;
class CoreNativeBehaviour;
class GameLib;
class Misc;
class Network;
class Social;
class Store;

class NComm : public NCommInterface {
public:
    static constexpr std::int32_t COMP_GAME_LIB = 1;
    static constexpr std::int32_t COMP_STORE = 2;
    static constexpr std::int32_t COMP_SOCIAL = 3;
    static constexpr std::int32_t COMP_MISC = 4;
    static constexpr std::int32_t COMP_ADS = 5;
    static constexpr std::int32_t COMP_CUST = 6;
    static constexpr std::int32_t COMP_NETWORK = 7;

    static constexpr const char* UNIMPLEMENTED_PLATFORM = "Unimplemented platform";
    static constexpr const char* CUSTOM_COMPONENT_NOT_DEFINED = "Custom component not defined";
    static constexpr const char* UNKNOWN_COMPONENT = "Unknown component: ";

    using Action = std::function<void()>;
    // Told of every message a component sends (sent true) and every reply before its dispatch.
    using TraceCB = std::function<void(bool sent, const NativeMessage& message)>;
    // (response body, error text): the error is empty on success, the body empty on failure.
    using WWWResult = std::function<void(Bytes body, std::string error)>;

    // The variant for the platform, fully constructed before its listener is set up. `core` may be
    // null (tools and tests without a services core); it must outlive the bridge.
    static std::unique_ptr<NComm> initInstance(NCommCore* core, Platform platform, bool isEditorContext);

    // Two-phase construction for any variant: construct, then bind the driver and set up the listener,
    // so the variant's own initListener runs on a complete object.
    template <class T, class... A>
    static std::unique_ptr<T> create(NCommCore* core, bool isEditorContext, A&&... args) {
        auto comm = std::unique_ptr<T>(new T(core, isEditorContext, std::forward<A>(args)...));
        comm->init();
        return comm;
    }

    ~NComm() override;
    NComm(const NComm&) = delete;
    NComm& operator=(const NComm&) = delete;

    // Delivers one message to the native side; no reply is awaited here.
    virtual void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                      std::int32_t arg2, const Json& data) = 0;

    // Dispatch of one reply, on the main thread. Nothing escapes: an unknown component, a malformed
    // payload or a failing callback drops the reply (a debug line names component, command, request).
    void onNativeMessage(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                         std::int32_t arg2, const Json& data) override;

    // Lets a variant claim a reply before the components see it.
    virtual bool handleExternalComponentCommand(std::int32_t component, std::int32_t command, std::int32_t reqId,
                                                std::int32_t arg1, std::int32_t arg2, const Json& data);
    // Per-frame step; the base calls onUpdateCB.
    virtual void onUpdate();
    virtual void setActiveState(bool state);

    // Creates the component on first request; throws UNKNOWN_COMPONENT / CUSTOM_COMPONENT_NOT_DEFINED.
    BaseComp& getComponent(std::int32_t id);
    bool hasComponent(std::int32_t id) const { return loadedComponents_.count(id) != 0; }
    GameLib& getGameLib();
    Store& getStore();
    Social& getSocial();
    Misc& getMisc();
    Ads& getAds();
    Network& getNetwork();

    // One observer for diagnostics (grovectl, tests); empty clears. Payloads may hold tokens and player
    // ids: an observer must not log them.
    void setTrace(TraceCB trace) { trace_ = std::move(trace); }
    void trace(bool sent, std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
               std::int32_t arg2, const Json& data) const;

    NCommCore* getCore() const { return core_; }
    bool isEditorContext() const { return isEditorContext_; }
    void setOnUpdateCB(Action action) { onUpdateCB_ = std::move(action); }
    // The live driver, created (and bound to this bridge) when there is none, even in an editor context.
    CoreNativeBehaviour* getBH();

    // HTTP through the driver; results arrive on the main thread from its update(). An empty url with
    // an empty callback does nothing.
    void onWWWRequest(const std::string& url, const std::optional<std::string>& postData,
                      const std::optional<engine::WebHeaders>& headers, WWWResult onResult);
    void onWWWRequest(const std::string& url, const std::optional<engine::WebForm>& form, WWWResult onResult);

    // Expires when the bridge is destroyed; callbacks queued for later hold this, not the bridge.
    std::weak_ptr<void> lifetime() const { return alive_; }

protected:
    NComm(NCommCore* core, bool isEditorContext);
    // Sets up the variant's receiving side; runs once, after construction.
    virtual void initListener() = 0;

private:
    void init();

    NCommCore* core_;
    const bool isEditorContext_;
    std::map<std::int32_t, std::unique_ptr<BaseComp>> loadedComponents_;
    Action onUpdateCB_;
    TraceCB trace_;
    std::shared_ptr<char> alive_ = std::make_shared<char>();
};

} // namespace grove
