/*
 * Picks a font for a character by asking each in order; the constructor refuses empty lists and
 * null entries, so lookups can dereference without checking.
 */
#include "engine/text/FontChain.h"

#include <stdexcept>

namespace engine::text {

FontChain::FontChain(std::vector<std::shared_ptr<const Font>> fonts) : fonts_(std::move(fonts)) {
    if (fonts_.empty())
        throw std::invalid_argument(ERR_EMPTY);
    for (const auto& f : fonts_)
        if (!f)
            throw std::invalid_argument(ERR_EMPTY);
}

std::size_t FontChain::fontFor(char32_t codepoint) const {
    for (std::size_t i = 0; i < fonts_.size(); ++i)
        if (fonts_[i]->hasGlyph(codepoint))
            return i;
    return 0;
}

} // namespace engine::text
