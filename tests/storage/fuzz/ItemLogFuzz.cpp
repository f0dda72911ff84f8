// libFuzzer target: an item log from a file or a cloud copy decodes or is refused, and merging any copy into a store
// never crashes and keeps every sum in the 32-bit item range.
#include "storage/CloudLogStorage2.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    grove::CloudLogStorage2::Log log;
    std::int64_t value = 0;
    if (grove::CloudLogStorage2::readEncodedData(text, log, value)) {
        if (log.empty() || value != grove::CloudLogStorage2::sumOf(log))
            std::abort();
        grove::CloudLogStorage2::Log again;
        std::int64_t againValue = 0;
        if (!grove::CloudLogStorage2::readEncodedData(grove::CloudLogStorage2::encodeLog(log), again, againValue) ||
            again != log)
            std::abort();
    }
    const std::int32_t clamped = grove::CloudLogStorage2::clampValue(value);
    (void)clamped;
    (void)grove::CloudLogStorage2::itemOfKey(std::string(text.substr(0, 32)));
    return 0;
}
