// libFuzzer target: the backend's strict form reader and text check over arbitrary request bodies.
#include "backend/FormBody.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto form = grove::backend::FormBody::parse(body, error))
        for (const auto& [name, value] : form->fields)
            (void)grove::backend::isCleanText(value);
    return 0;
}
