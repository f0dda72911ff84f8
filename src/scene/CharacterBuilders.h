// A character's configuration asset turned into the scene's templates: the two figures and the two sceneries.
#pragma once

#include "scene/CharacterConfigurationData.h"
#include "scene/VellAssets.h"

#include "assets/CharacterConfigAsset.h"

#include <memory>
#include <string>

namespace grove {

// Null (logged) when the asset does not describe a character. The templates place the figures' origin, their
// strike point, on the log path at the character's axe offset.
std::unique_ptr<CharacterConfigurationData> buildCharacterConfiguration(VellAssets& assets, int layer,
                                                                        const std::string& key,
                                                                        const CharacterConfigAsset& asset);

} // namespace grove
