/*
 * Holds a parsed JSON document as a character asset, refusing arrays, plain values and null on
 * construction.
 */
#include "assets/CharacterConfigAsset.h"

#include <stdexcept>

namespace grove {

CharacterConfigAsset::CharacterConfigAsset(std::string name, nlohmann::json document)
    : DataAsset(std::move(name)), document_(std::move(document)) {
    // Tests the member, because the parameter has already been moved from.
    if (!document_.is_object())
        throw std::invalid_argument(NOT_AN_OBJECT);
}

} // namespace grove
