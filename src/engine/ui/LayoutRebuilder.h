// The layout pass over a UI subtree: fitters bottom-up, then layout groups top-down.
#pragma once

namespace engine::ui {

class RectTransform;

class LayoutRebuilder {
public:
    // Runs the pass on root's subtree (a Canvas runs it on its whole tree when marked dirty).
    static void rebuild(RectTransform& root);
    // Runs the pass on root's subtree now and writes the resulting local positions.
    static void forceRebuildLayoutImmediate(RectTransform& root);
};

} // namespace engine::ui
