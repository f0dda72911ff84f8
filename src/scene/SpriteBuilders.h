// Small builders shared by the play scene's templates: sprites and skeletons from content references.
#pragma once

#include "scene/BackgroundAnimationObject.h"
#include "scene/SkeletonView.h"
#include "scene/VellAssets.h"

#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <string>

namespace grove {

// [x, y] of a content file as a position at depth z; anything else is the origin.
glm::vec3 vec2At(const nlohmann::json& j, float z = 0.0f);

// A sprite on `o` from a reference {"atlas", "region"}; a missing atlas or region is logged and draws nothing.
engine::SpriteRenderer* addSprite(engine::GameObject& o, const VellAssets& assets, const nlohmann::json& ref, int layer,
                                  int order);

// A new object with one sprite, at `at` (local to parent when one is given).
engine::GameObject& spriteObject(engine::World& world, const std::string& name, const VellAssets& assets,
                                 const nlohmann::json& ref, glm::vec3 at, int layer, int order,
                                 engine::Transform* parent = nullptr);

// The skeleton of a scenery piece or effect on `o`, drawn from `atlas`, seen through a SkeletonView. Throws when
// the skeleton or the atlas does not load.
engine::ComponentHandle<SkeletonView> addSceneryAnimation(engine::GameObject& o, VellAssets& assets,
                                                          const std::string& skeleton, const std::string& atlas,
                                                          int layer, int order);

// The idle loops of a BackgroundAnimationObject as the piece's JSON names them; a piece without a second idle
// repeats its first.
void configureIdle(BackgroundAnimationObject& b, engine::ComponentHandle<SkeletonView> view,
                   const nlohmann::json& piece);

} // namespace grove
