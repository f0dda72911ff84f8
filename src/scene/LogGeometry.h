// The play scene's shared measures: how a log is cut into segments, where the pass zones stand, and the draw
// orders that keep everything that flies past the chopper behind him.
#pragma once

#include "scene/LogSpawner.h"

namespace grove::vell {

constexpr float PIXELS_PER_UNIT = 100.0f;
// Physics layers: whole logs and barrels (what the axe probes and the pass zones see), and the halves of a chop.
constexpr int LOG_LAYER = 1;
constexpr int HALF_LAYER = 2;
// A whole log's or barrel's body in flight (kinematic until the loss drops it).
constexpr float LOG_MASS = 1.5f;
constexpr int SEGMENTS = 4;
constexpr float SEGMENT_WIDTH = 1.0f;
constexpr float LOG_HALF_HEIGHT = 0.7f;
// Logs fly at different depths; the probe and the pass zones must find them at any of them.
constexpr float DEPTH_REACH = 50.0f;
constexpr float LOG_HALF_WIDTH = SEGMENTS * SEGMENT_WIDTH / 2.0f;
// The axe's probe finds a log while the log's centre is this close to it.
constexpr float STRIKE_REACH = LOG_HALF_WIDTH + LogSpawner::AXE_PROBE_RADIUS;
constexpr float PASS_ZONE_HALF_WIDTH = 0.2f;
// Behind the chopper on each side. A log's leading edge enters the zone only once its centre is out of the axe's
// reach, so a log that can still be struck is never counted as let through, and one that can no longer be is.
constexpr float PASS_ZONE_MARGIN = 0.05f;
constexpr float PASS_ZONE_DISTANCE = STRIKE_REACH + LOG_HALF_WIDTH + PASS_ZONE_HALF_WIDTH + PASS_ZONE_MARGIN;
// Draw orders on the scene layer. Whole logs and barrels share one order below the chopper's, so everything
// that flies past him passes behind him alike, as do the halves of a chop; the blast and the splinters are drawn in
// front of him.
constexpr int FLYING_ORDER = 5;
// An incoming log or barrel is drawn over the chopper until it reaches the axe's reach, so it is never hidden
// behind him before it can be struck; from there on it passes behind him like everything else.
constexpr int APPROACH_ORDER = 12;
constexpr int HALF_ORDER = 6;
constexpr int CUT_FACE_ORDER = 7;
constexpr int FIGURE_ORDER = 10;
constexpr int EXPLOSION_ORDER = 20;
constexpr int SPLINTER_ORDER = 30;

// The centre of segment i of a whole log, from its left end.
constexpr float segmentCentre(int i) { return -SEGMENTS * SEGMENT_WIDTH / 2.0f + (i + 0.5f) * SEGMENT_WIDTH; }

} // namespace grove::vell
