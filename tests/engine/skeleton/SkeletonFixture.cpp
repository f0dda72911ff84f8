/*
 * Keeps one complete skeleton document as JSON text and hands it out either as parsed JSON or as
 * loaded skeleton data. The text is parsed again on each call, so a test that damages its copy
 * leaves those of other tests intact.
 */
#include "SkeletonFixture.h"

namespace fixture {

// Tests reach into this document by position as well as by name: bone 2 is the hand, slot 1 the
// axe, and the first swing event is the hit. Reordering entries therefore breaks them. The idle
// animation gives no duration on purpose of showing that its last key, at 2, sets it.
nlohmann::json chopperJson() {
    return nlohmann::json::parse(R"({
  "format": 1,
  "name": "chopper",
  "bones": [
    {"name": "root"},
    {"name": "arm", "parent": "root", "x": 1, "y": 0},
    {"name": "hand", "parent": "arm", "x": 2, "y": 0}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "axe", "bone": "hand", "attachment": "axe", "color": "ff000080", "depth": 0.5}
  ],
  "attachments": {
    "body": {"body": {"region": "chopper_body", "width": 2, "height": 4}},
    "axe": {
      "axe": {"region": "axe_head", "width": 1, "height": 1},
      "axe_blur": {"region": "axe_blur", "width": 1, "height": 2},
      "handle": {"type": "mesh", "region": "axe_handle", "vertices": [0, 0, 1, 0, 1, 1],
                 "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2]}
    }
  },
  "events": {"hit": {"int": 7}, "die": {"string": "freeze"}, "late": {}},
  "animations": {
    "swing": {
      "duration": 1.0,
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": -90}]}},
      "slots": {"axe": {"attachment": [{"time": 0.4, "name": "axe_blur"}, {"time": 0.6, "name": "axe"}]}},
      "drawOrder": [{"time": 0.5, "order": ["axe", "body"]}, {"time": 0.9}],
      "events": [{"time": 0.5, "name": "hit"}, {"time": 0.8, "name": "die", "float": 1.5}]
    },
    "idle": {
      "bones": {"arm": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 2, "x": 0, "y": 1}]}},
      "slots": {"axe": {"color": [{"time": 0, "color": "ffffffff", "curve": "stepped"}, {"time": 2, "color": "00000000"}]}}
    },
    "spin": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": 0}, {"time": 1, "value": 90}]}},
      "events": [{"time": 0, "name": "late"}, {"time": 1, "name": "hit"}]
    }
  }
})");
}

// Loads with default options, so lengths keep the numbers written above.
std::shared_ptr<const engine::skeleton::SkeletonData> chopper() {
    return engine::skeleton::SkeletonLoader::load(chopperJson());
}

} // namespace fixture
