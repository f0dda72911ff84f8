// Small builders shared by the play scene's templates: sprites and skeletons from content references.
#pragma once

#include "scene/BackgroundAnimationObject.h"
#include "scene/SkeletonView.h"
#include "scene/VellAssets.h"

#include "engine/components/SpriteRenderer.h"
#include "engine/core/GameObject.h"
#include "engine/log/Log.h"

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include <stdexcept>
#include <string>

namespace grove {

// A number of a character's configuration that does not fit its field; the message names the field.
class ConfigValueError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Numbers of a configuration, checked (get<int>() on 2e121 is undefined behaviour, on 0.5 a silent 0): fallback
// when obj is no object or has no such member; a member of the wrong kind or out of range is a ConfigValueError
// "<key>: <problem>".
int integerOr(const nlohmann::json& obj, const char* key, int fallback);
float numberOr(const nlohmann::json& obj, const char* key, float fallback);
// The member under key as a finite float; a ConfigValueError naming key when it is missing or does not fit.
float numberAt(const nlohmann::json& obj, const char* key);
// The member under key, or null when obj is no object or has none (const operator[] would assert).
const nlohmann::json& memberOr(const nlohmann::json& obj, const char* key);
// The array under key; an empty one when obj has none. Another kind is a ConfigValueError naming key.
const nlohmann::json& arrayOr(const nlohmann::json& obj, const char* key);
// Templates are instantiated inside frames, where nothing may throw: a piece whose configuration does not fit is
// logged (naming `what`) and left out, the rest of the template stays.
template <class Build> void builtSafely(const char* what, Build&& build) {
    try {
        build();
    } catch (const std::exception& e) {
        engine::Log::error("vell", "{}: {}", what, e.what());
    }
}
// [x, y] of a content file as a position at depth z; anything else is the origin. Numbers beyond float are a
// ConfigValueError.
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
