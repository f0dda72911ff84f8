// A character's configuration asset: the document the scene turns into that character's figures and sceneries.
#pragma once

#include "assets/Asset.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <string>

namespace grove {

// Only the shape is checked here (a JSON object); the content baker validates the fields against
// character_config.schema.json, and the scene reads them.
class CharacterConfigAsset final : public DataAsset {
public:
    static constexpr const char* TYPE_NAME = "CharacterConfigAsset";
    static constexpr const char* NOT_AN_OBJECT = "a character configuration must be a JSON object";

    // Throws std::invalid_argument(NOT_AN_OBJECT) for anything but an object.
    CharacterConfigAsset(std::string name, nlohmann::json document);

    const char* typeName() const override { return TYPE_NAME; }
    const nlohmann::json& document() const { return document_; }

private:
    nlohmann::json document_;
};

} // namespace grove
