// libFuzzer target for the payload decoders of every component: the input is a reply (as the native side sends it),
// delivered to a fresh component of the kind it names, with a request pending under id 1 so that the decoder of
// every answer runs (the reply target alone stops at "no pending request"). Read or dropped, never a crash.
#include "native/Ads.h"
#include "native/GameLib.h"
#include "native/Misc.h"
#include "native/NComm.h"
#include "native/NativeWire.h"
#include "native/Network.h"
#include "native/Social.h"
#include "native/Store.h"

#include "SilentComm.h"

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace {

// A component with one request pending whose callbacks are all absent: every answer's payload is decoded (the
// decoders run before the absent callback would be called), whatever the command.
template <class Component> class Pending final : public Component {
public:
    Pending(std::int32_t id, grove::NComm& comm) : Component(id, comm) {
        this->addCallbacks(grove::BaseComp::Callbacks{});
    }
};

std::unique_ptr<grove::BaseComp> componentFor(std::int32_t id, grove::NComm& comm) {
    switch (id) {
    case grove::NComm::COMP_GAME_LIB: {
        auto lib = std::make_unique<Pending<grove::GameLib>>(id, comm);
        // Saved-game answers go to listeners by name.
        lib->setSavedGameCB("progress", [](grove::StorageData) {}, [](std::vector<std::string>, std::string) {});
        return lib;
    }
    case grove::NComm::COMP_STORE:
        return std::make_unique<Pending<grove::Store>>(id, comm);
    case grove::NComm::COMP_SOCIAL:
        return std::make_unique<Pending<grove::Social>>(id, comm);
    case grove::NComm::COMP_MISC:
        return std::make_unique<Pending<grove::Misc>>(id, comm);
    case grove::NComm::COMP_ADS:
        return std::make_unique<Pending<grove::Ads>>(id, comm);
    case grove::NComm::COMP_NETWORK:
        return std::make_unique<Pending<grove::Network>>(id, comm);
    default:
        return nullptr;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto comm = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        return grove::NComm::create<grove::fuzz::SilentComm>(nullptr, false);
    }();
    std::string error;
    const auto reply = grove::NativeWire::parseReply(std::string_view(reinterpret_cast<const char*>(data), size), error);
    if (!reply)
        return 0;
    auto component = componentFor(reply->component, *comm);
    if (!component)
        return 0;
    // As the bridge's dispatch: a reply that does not fit its request is dropped by exception.
    try {
        component->handleCommand(reply->command, reply->reqId, reply->arg1, reply->arg2, reply->data);
    } catch (...) {
    }
    return 0;
}
