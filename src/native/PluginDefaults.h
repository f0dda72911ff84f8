// The native plug-ins the platform variants talk to. This desktop build has no such native side, so
// each is the do-nothing stand-in: no message is ever answered through them.
#pragma once

#include "native/NCommInterface.h"
#include "native/NativeTypes.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace grove {

// Plug-in of the WSA and Switch hosts.
class WSAStub {
public:
    explicit WSAStub(NCommInterface* commInt);
    void onHandleCommand(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                         std::int32_t arg2, const Json& data);
    void onUpdate();
    static bool isRunningOnPhone() { return true; }
    static bool isTouchCapable() { return true; }
    static bool isConsole() { return false; }
};

// Plug-in of the ThirdParty host.
class ThirdPartyComm {
public:
    explicit ThirdPartyComm(NCommInterface* commInt);
    void onHandleCommand(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                         std::int32_t arg2, const Json& data);
    void onUpdate();
    void setActiveState(bool state);
    bool handleExternalComponentCommand(std::int32_t component, std::int32_t command, std::int32_t reqId,
                                        std::int32_t arg1, std::int32_t arg2, const Json& data);
};

// Native entry points of the iOS host.
struct iOSNativeComm {
    static void sendiOSCommand(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                               std::int32_t arg2, const std::optional<std::string>& dataJson);
};

// Native entry points of the OSX host; the listener may be called on any thread.
struct OSXNativeComm {
    using Listener = std::function<void(const Json& message)>;
    static void sendOSXCommand(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1,
                               std::int32_t arg2, const std::optional<std::string>& dataJson);
    static void initOSXListener(Listener listener);
};

// The Java class behind the Android host, reached through the engine's Java proxy.
class AndroidJavaClass {
public:
    virtual ~AndroidJavaClass() = default;
    // Looks the class up by name; null when no Java side exists (always, on this desktop build).
    static std::unique_ptr<AndroidJavaClass> find(const std::string& className);
    virtual void callStatic(const std::string& method, std::int32_t component, std::int32_t command, std::int32_t reqId,
                            std::int32_t arg1, std::int32_t arg2, const std::optional<std::string>& dataJson) = 0;
};

} // namespace grove
