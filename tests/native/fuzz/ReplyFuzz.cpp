// libFuzzer target: any bytes as a native reply must be read or rejected, never crash or throw.
#include "native/CoreNativeBehaviour.h"
#include "native/NComm.h"
#include "native/NativeWire.h"

#include "SilentComm.h"

#include "engine/log/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static auto comm = grove::NComm::create<grove::fuzz::SilentComm>(nullptr, false);
    static bool primed = [] {
        engine::Log::setLevel(engine::LogLevel::Off);
        for (int i = 0; i < 8; ++i) // pending requests for replies to hit
            comm->getGameLib();
        return true;
    }();
    (void)primed;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    grove::CoreNativeBehaviour::getInstance(comm.get()).onNativeMessage(text);
    return 0;
}
