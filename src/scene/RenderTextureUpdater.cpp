/*
 * Hands the camera's target texture to the image, then sizes the image from it, in a single
 * attempt.
 */
#include "scene/RenderTextureUpdater.h"

#include "engine/components/CameraComponent.h"
#include "engine/gfx/RenderTarget.h"
#include "engine/ui/RawImage.h"

namespace grove {

void RenderTextureUpdater::lateUpdate() {
    if (isUpdated)
        return;
    // Set before the checks, so a missing image or camera uses up the attempt too.
    isUpdated = true;
    auto* image = rawImage.get();
    auto* camera = drawCamera.get();
    if (!image || !camera || !camera->target)
        return;
    image->setTexture(camera->target->texture());
    image->setNativeSize();
}

} // namespace grove
