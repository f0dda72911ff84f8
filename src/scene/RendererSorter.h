// Puts a list of renderers on one sorting layer and order, for pieces whose own data does not say where they draw.
#pragma once

#include "engine/components/Drawable.h"
#include "engine/core/Behaviour.h"

#include <string>
#include <vector>

namespace grove {

// When created; the layer's name is resolved by the live render system (without one the layers are left alone
// and only the order is set).
class RendererSorter : public engine::Behaviour {
public:
    std::string sortingLayer = "Default";
    int orderInLayer = 0;
    std::vector<engine::ComponentHandle<engine::Drawable>> renderersToSort;

protected:
    void awake() override;
};

} // namespace grove
