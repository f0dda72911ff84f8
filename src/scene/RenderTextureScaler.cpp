/*
 * Lends the camera a raw pointer to a target owned here, and takes that pointer back before
 * freeing the target.
 */
#include "scene/RenderTextureScaler.h"

#include "engine/app/Engine.h"
#include "engine/components/CameraComponent.h"
#include "engine/components/RenderSystem.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/log/Log.h"

#include <algorithm>

namespace grove {

// Defined here because deleting the unique_ptr's RenderTarget needs its complete type, which the
// header only forward-declares.
RenderTextureScaler::RenderTextureScaler() = default;
RenderTextureScaler::~RenderTextureScaler() = default;

void RenderTextureScaler::awake() {
    auto* camera = renderCamera.get();
    auto* e = engine::Engine::current();
    if (!camera || !e || !engine::RenderSystem::current())
        return;
    // At least 1 on each axis: a 0 by 720 screen gives a 1 by 720 target.
    const glm::ivec2 screen = glm::max(e->platform().screenSize(), glm::ivec2(1));
    try {
        renderTexture = std::make_unique<engine::gfx::RenderTarget>(screen.x, screen.y, true);
        camera->target = renderTexture.get();
    } catch (const std::exception& ex) {
        engine::Log::warn("screen", "render texture: {}", ex.what());
    }
}

void RenderTextureScaler::onDestroy() {
    // A camera that has been given another target in the meantime keeps it.
    if (auto* camera = renderCamera.get(); camera && camera->target == renderTexture.get())
        camera->target = nullptr;
    renderTexture.reset();
}

} // namespace grove
