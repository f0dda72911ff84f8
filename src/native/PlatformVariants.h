// The bridge variants for hosts with a native side: each forwards to its plug-in's entry points.
#pragma once

#include "native/NComm.h"
#include "native/PluginDefaults.h"

namespace grove {

class iOS : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override {}
};

class Android : public NComm {
public:
    static constexpr const char* JAVA_CLASS = "com.quillmark.anative.ANative";
    static constexpr const char* JAVA_METHOD = "onMessage";

    // Without the Java class every message is dropped silently.
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    bool hasJavaClass() const { return aNative_ != nullptr; }

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override;

private:
    std::unique_ptr<AndroidJavaClass> aNative_;
};

class OSX : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    // The listener's body: any thread. Queues the reply for the main thread, where a malformed map is
    // logged and dropped like any malformed reply.
    void onOSXMessage(const Json& message);

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override;
};

class WSA : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    void onUpdate() override;
    static bool isRunningOnPhone() { return isPhone; }
    static bool isTouchCapable() { return isTouch; }
    static bool isConsole() { return isPlatformConsole; }

    // Read once from the plug-in when a WSA bridge sets up its listener.
    static inline bool isPhone = false;
    static inline bool isTouch = false;
    static inline bool isPlatformConsole = false;

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override;

private:
    std::unique_ptr<WSAStub> wsaComm_;
};

class ThirdParty : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    void onUpdate() override;
    void setActiveState(bool state) override;
    bool handleExternalComponentCommand(std::int32_t component, std::int32_t command, std::int32_t reqId,
                                        std::int32_t arg1, std::int32_t arg2, const Json& data) override;

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override;

private:
    std::unique_ptr<ThirdPartyComm> comm_;
};

class Switch : public NComm {
public:
    void send(std::int32_t component, std::int32_t command, std::int32_t reqId, std::int32_t arg1, std::int32_t arg2,
              const Json& data) override;
    void onUpdate() override;

protected:
    friend class NComm;
    using NComm::NComm;
    void initListener() override;

private:
    std::unique_ptr<WSAStub> wsaComm_;
};

} // namespace grove
