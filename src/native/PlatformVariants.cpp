/*
 * Connects the common bridge interface to each host's plug-in. Outgoing commands take one of two
 * forms: iOS, Android and OSX turn the data into optional JSON text first, while WSA, ThirdParty
 * and Switch pass the Json itself. Those last three create their plug-in object in initListener
 * and use it without a null check, so initListener must run before any other call. OSX replies
 * come in through a listener, move to the main thread and are checked there before onNativeMessage
 * sees them.
 */
#include "native/PlatformVariants.h"

#include "native/CoreNativeBehaviour.h"
#include "native/NativeWire.h"

#include "engine/log/Log.h"

namespace grove {

void iOS::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               const Json& data) {
    iOSNativeComm::sendiOSCommand(component, command, reqId, arg1, arg2, NativeWire::encodeData(data));
}

void Android::initListener() {
    try {
        // A missing class shows up as a null result or as an exception; both end with aNative_
        // empty, which send tests for.
        aNative_ = AndroidJavaClass::find(JAVA_CLASS);
    } catch (...) {
        aNative_.reset(); // no Java side: sends are dropped
    }
}

void Android::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                   std::int32_t arg2, const Json& data) {
    if (!aNative_)
        return;
    aNative_->callStatic(JAVA_METHOD, component, command, reqId, arg1, arg2, NativeWire::encodeData(data));
}

void OSX::initListener() {
    // The plug-in may hold the listener longer than the bridge lives, so the token is tested
    // before this is used.
    OSXNativeComm::initOSXListener([alive = lifetime(), this](const Json& message) {
        if (!alive.expired())
            onOSXMessage(message);
    });
}

void OSX::onOSXMessage(const Json& message) {
    // The message is captured by value because the caller's reference need not outlast this call.
    // The token is tested again inside, since the bridge can go away between queueing and running.
    CoreNativeBehaviour::run([alive = lifetime(), this, message] {
        if (alive.expired())
            return;
        // The same strict reading as text replies.
        std::string error;
        auto reply = NativeWire::readReply(message, error);
        if (!reply) {
            // The error text names the component, command, request id and fault but no payload
            // value, so it can be logged as it is.
            engine::Log::warn("OSX", "malformed native reply dropped ({})", error);
            return;
        }
        onNativeMessage(reply->component, reply->command, reply->reqId, reply->arg1, reply->arg2, reply->data);
    });
}

void OSX::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               const Json& data) {
    OSXNativeComm::sendOSXCommand(component, command, reqId, arg1, arg2, NativeWire::encodeData(data));
}

void WSA::initListener() {
    wsaComm_ = std::make_unique<WSAStub>(this);
    // These flags are static and shared by the whole class, so they keep their defaults of false
    // until a WSA bridge gets here.
    isPhone = WSAStub::isRunningOnPhone();
    isTouch = WSAStub::isTouchCapable();
    isPlatformConsole = WSAStub::isConsole();
}

void WSA::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
               const Json& data) {
    wsaComm_->onHandleCommand(component, command, reqId, arg1, arg2, data);
}

void WSA::onUpdate() {
    // The override replaces the base step, so it has to be called explicitly; the plug-in gets its
    // turn afterwards.
    NComm::onUpdate();
    wsaComm_->onUpdate();
}

void ThirdParty::initListener() {
    comm_ = std::make_unique<ThirdPartyComm>(this);
}

void ThirdParty::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                      std::int32_t arg2, const Json& data) {
    comm_->onHandleCommand(component, command, reqId, arg1, arg2, data);
}

void ThirdParty::onUpdate() {
    NComm::onUpdate();
    comm_->onUpdate();
}

void ThirdParty::setActiveState(bool state) {
    comm_->setActiveState(state);
}

bool ThirdParty::handleExternalComponentCommand(std::int32_t component, std::int32_t command, std::int32_t reqId,
                                                std::int32_t arg1, std::int32_t arg2, const Json& data) {
    return comm_->handleExternalComponentCommand(component, command, reqId, arg1, arg2, data);
}

// Uses the same plug-in class as WSA but does not read the device flags, so the static values in
// WSA stay unchanged.
void Switch::initListener() {
    wsaComm_ = std::make_unique<WSAStub>(this);
}

void Switch::send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                  std::int32_t arg2, const Json& data) {
    wsaComm_->onHandleCommand(component, command, reqId, arg1, arg2, data);
}

void Switch::onUpdate() {
    NComm::onUpdate();
    wsaComm_->onUpdate();
}

} // namespace grove
