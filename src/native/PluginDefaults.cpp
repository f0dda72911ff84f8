/*
 * Gives each plug-in an empty body, so the platform variants compile and run without a native
 * side. Commands are accepted and discarded, and no reply is produced, so a caller's callback is
 * not called from here.
 */
#include "native/PluginDefaults.h"

namespace grove {

WSAStub::WSAStub(NCommInterface*) {}
void WSAStub::onHandleCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t, const Json&) {}
void WSAStub::onUpdate() {}

ThirdPartyComm::ThirdPartyComm(NCommInterface*) {}
void ThirdPartyComm::onHandleCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                     const Json&) {}
void ThirdPartyComm::onUpdate() {}
void ThirdPartyComm::setActiveState(bool) {}
bool ThirdPartyComm::handleExternalComponentCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                                    std::int32_t, const Json&) {
    // False tells ThirdParty's caller that the command was not handled.
    return false;
}

void iOSNativeComm::sendiOSCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   const std::optional<std::string>&) {}

void OSXNativeComm::sendOSXCommand(std::int32_t, std::int32_t, std::int32_t, std::int32_t, std::int32_t,
                                   const std::optional<std::string>&) {}
// The listener is dropped at once, so OSX receives no messages through it.
void OSXNativeComm::initOSXListener(Listener) {}

std::unique_ptr<AndroidJavaClass> AndroidJavaClass::find(const std::string&) {
    // Null leaves Android without a class, and its send then returns before it encodes any data.
    return nullptr;
}

} // namespace grove
