// Easing curves as small pure functions of progress t in 0..1 (out-back overshoots 1 on the way).
#pragma once

namespace engine {

enum class Ease {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InBack,
    OutBack,
    InOutBack,
    InBounce,
    OutBounce,
    InOutBounce,
};

namespace ease {
float linear(float t);
float inSine(float t);
float outSine(float t);
float inOutSine(float t);
float inQuad(float t);
float outQuad(float t);
float inOutQuad(float t);
float inCubic(float t);
float outCubic(float t);
float inOutCubic(float t);
float inQuart(float t);
float outQuart(float t);
float inOutQuart(float t);
float inBack(float t);
float outBack(float t);
float inOutBack(float t);
float inBounce(float t);
float outBounce(float t);
float inOutBounce(float t);
} // namespace ease

// Every ease maps 0 to 0 and 1 to 1.
float applyEase(Ease e, float t);

} // namespace engine
