/*
 * Builds the bridge variant for a platform, binds it to the per-frame driver and routes native
 * replies to components. A reply passes the trace observer first, then the variant's own hook, and
 * last the component found by id, which is created on first use and kept in loadedComponents_. Web
 * requests take another path and are handed to the driver. Construction has two steps, since
 * init() calls a virtual method that needs the finished variant.
 */
#include "native/NComm.h"

#include "native/Ads.h"
#include "native/CoreNativeBehaviour.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/Network.h"
#include "native/Other.h"
#include "native/PlatformVariants.h"
#include "native/Social.h"
#include "native/Store.h"

#include "engine/log/Log.h"

#include <stdexcept>

namespace grove {

// Only stores its arguments. Binding the driver and setting up the listener wait for init(),
// because a virtual call from here would not reach the variant.
NComm::NComm(NCommCore* core, bool isEditorContext) : core_(core), isEditorContext_(isEditorContext) {}

// Uses instance(), which may return null, rather than getInstance(), which would create a driver
// during teardown. The comparison with this leaves the driver alone when it is already bound to
// another bridge. Afterwards members are destroyed in reverse order of declaration, so alive_
// expires before the components go.
NComm::~NComm() {
    // The driver outlives bridges; it must not pump one that is gone.
    if (auto* bh = CoreNativeBehaviour::instance(); bh && bh->getNComm() == this)
        bh->setNComm(nullptr);
}

// getInstance is called for its effect, creating or binding the driver, before the listener is set
// up. An editor context skips this, and there the driver appears only once getBH() is called.
void NComm::init() {
    if (!isEditorContext_)
        CoreNativeBehaviour::getInstance(this);
    initListener();
}

// The switch has no default, so a compiler can warn when a new platform is not handled. Tizen, and
// any number cast to Platform from outside the enum, falls through to the throw.
std::unique_ptr<NComm> NComm::initInstance(NCommCore* core, Platform platform, bool isEditorContext) {
    switch (platform) {
    case Platform::iOS:
        return create<iOS>(core, isEditorContext);
    case Platform::Android:
        return create<Android>(core, isEditorContext);
    case Platform::OSX:
        return create<OSX>(core, isEditorContext);
    case Platform::WSA:
        return create<WSA>(core, isEditorContext);
    case Platform::ThirdParty:
        return create<ThirdParty>(core, isEditorContext);
    case Platform::Switch:
        return create<Switch>(core, isEditorContext);
    case Platform::Other:
        return create<Other>(core, isEditorContext);
    case Platform::Tizen:
        break;
    }
    throw std::invalid_argument(UNIMPLEMENTED_PLATFORM);
}

void NComm::onNativeMessage(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                            std::int32_t arg2, const Json& data) {
    try {
        // Tracing comes first, so the observer also sees replies that the variant claims or that
        // are dropped further down.
        trace(false, component, command, reqId, arg1, arg2, data);
        if (handleExternalComponentCommand(component, command, reqId, arg1, arg2, data))
            return;
        // May create the component, so a reply can arrive before game code has asked for that
        // component.
        getComponent(component).handleCommand(command, reqId, arg1, arg2, data);
    } catch (...) {
        // Payloads may carry tokens and player ids: name the reply, never its content.
        engine::Log::debug("NComm", "dropped native reply (component {}, command {}, request {})", component, command,
                           reqId);
    }
}

bool NComm::handleExternalComponentCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                           const Json&) {
    return false;
}

// The check for an observer comes before the NativeMessage is built, so without one the payload is
// not copied. An exception from the observer is logged and not passed on, because diagnostics must
// not stop the message itself.
void NComm::trace(bool sent, std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                  std::int32_t arg2, const Json& data) const {
    if (!trace_)
        return;
    try {
        trace_(sent, NativeMessage{component, command, reqId, arg1, arg2, data});
    } catch (const std::exception& e) {
        engine::Log::warn("NComm", "message observer failed: {}", e.what());
    }
}

void NComm::onUpdate() {
    if (onUpdateCB_)
        onUpdateCB_();
}

void NComm::setActiveState(bool) {}

// The component enters the map only after it was built, so a throw leaves nothing behind and a
// later request tries again. The returned reference stays valid for the bridge's life: the map
// holds pointers and nothing here erases them.
BaseComp& NComm::getComponent(std::int32_t id) {
    if (auto it = loadedComponents_.find(id); it != loadedComponents_.end())
        return *it->second;
    std::unique_ptr<BaseComp> comp;
    switch (id) {
    case COMP_GAME_LIB:
        comp = std::make_unique<GameLib>(id, *this);
        break;
    case COMP_STORE:
        comp = std::make_unique<Store>(id, *this);
        break;
    case COMP_SOCIAL:
        comp = std::make_unique<Social>(id, *this);
        break;
    case COMP_MISC:
        comp = std::make_unique<Misc>(id, *this);
        break;
    case COMP_ADS:
        comp = std::make_unique<Ads>(id, *this);
        break;
    case COMP_NETWORK:
        comp = std::make_unique<Network>(id, *this);
        break;
    case COMP_CUST:
        // A missing core and a core that returns null end the same way, in the exception below.
        if (core_)
            comp = core_->getCustComponent(id, *this);
        if (!comp)
            throw std::runtime_error(CUSTOM_COMPONENT_NOT_DEFINED);
        break;
    default:
        throw std::out_of_range(UNKNOWN_COMPONENT + std::to_string(id));
    }
    // Taken before the move, since comp is null afterwards.
    auto& ref = *comp;
    loadedComponents_.emplace(id, std::move(comp));
    return ref;
}

// The cast is unchecked here and in the getters below. It relies on the switch in getComponent
// creating exactly this type for the id, so change both together.
GameLib& NComm::getGameLib() {
    return static_cast<GameLib&>(getComponent(COMP_GAME_LIB));
}
Store& NComm::getStore() {
    return static_cast<Store&>(getComponent(COMP_STORE));
}
Social& NComm::getSocial() {
    return static_cast<Social&>(getComponent(COMP_SOCIAL));
}
Misc& NComm::getMisc() {
    return static_cast<Misc&>(getComponent(COMP_MISC));
}
Ads& NComm::getAds() {
    return static_cast<Ads&>(getComponent(COMP_ADS));
}
Network& NComm::getNetwork() {
    return static_cast<Network&>(getComponent(COMP_NETWORK));
}

CoreNativeBehaviour* NComm::getBH() {
    return &CoreNativeBehaviour::getInstance(this);
}

void NComm::onWWWRequest(const std::string& url, const std::optional<std::string>& postData,
                         const std::optional<engine::WebHeaders>& headers, WWWResult onResult) {
    // Only the combination is skipped: an empty url with a callback still goes to the driver.
    if (url.empty() && !onResult)
        return;
    if (auto* bh = getBH())
        bh->onWWWRequest(url, postData, headers, std::move(onResult));
}

void NComm::onWWWRequest(const std::string& url, const std::optional<engine::WebForm>& form, WWWResult onResult) {
    if (url.empty() && !onResult)
        return;
    if (auto* bh = getBH())
        bh->onWWWRequest(url, form, std::move(onResult));
}

} // namespace grove
