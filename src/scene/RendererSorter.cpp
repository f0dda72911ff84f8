/*
 * Resolves the layer name once, then writes layer and order to each listed renderer whose handle
 * still resolves.
 */
#include "scene/RendererSorter.h"

#include "engine/components/RenderSystem.h"

#include <optional>

namespace grove {

void RendererSorter::awake() {
    // Being optional, it keeps "no layer known" apart from a real layer number such as 0.
    std::optional<int> layer;
    if (auto* render = engine::RenderSystem::current())
        layer = render->sortingLayer(sortingLayer);
    for (const auto& h : renderersToSort)
        if (auto* r = h.get()) {
            if (layer)
                r->sortingLayer = *layer;
            r->orderInLayer = orderInLayer;
        }
}

} // namespace grove
