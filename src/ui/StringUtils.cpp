/*
 * Forwards both questions to the Localization it is given and keeps no state of its own.
 */
#include "ui/StringUtils.h"

#include "engine/locale/Localization.h"

namespace grove {

std::string StringUtils::Localize(const engine::locale::Localization& texts, std::string_view code) {
    return texts.localize(code);
}

bool StringUtils::IsLocaleChinese(const engine::locale::Localization& texts) {
    return texts.isLocaleChinese();
}

} // namespace grove
