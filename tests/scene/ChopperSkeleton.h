// A small chopper skeleton for scene tests.
#pragma once

namespace grove::test {

// A chopper whose swing strikes at 0.4 s, marks a late strike at 0.6 s and its freeze pose at 0.8 s.
inline constexpr const char* kChopper = R"({
  "format": 1, "name": "chopper",
  "bones": [{"name": "root"}],
  "events": {"hit": {}, "late": {}, "die": {}},
  "animations": {
    "idle": {"duration": 1},
    "idle2": {"duration": 1},
    "swing": {"duration": 1, "events": [{"time": 0.4, "name": "hit"}, {"time": 0.6, "name": "late"},
                                        {"time": 0.8, "name": "die"}]},
    "swing_plain": {"duration": 1, "events": [{"time": 0.4, "name": "hit"}]}
  }
})";

} // namespace grove::test
