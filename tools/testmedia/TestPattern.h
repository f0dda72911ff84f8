// The synthetic picture of the test clips: a square crossing the screen and the frame number written
// as a row of black and white blocks, so a decoded frame tells which frame it is.
#pragma once

#include <algorithm>
#include <cstdint>

namespace testmedia {

struct Rgb {
    uint8_t r, g, b;
};

constexpr int NUMBER_BITS = 10;
constexpr int NUMBER_BAND_HEIGHT = 16;
constexpr Rgb BACKGROUND{20, 40, 90};
constexpr Rgb SQUARE{230, 60, 30};
constexpr double TONE_HZ = 440.0;

inline int squareSize(int w, int h) {
    return std::min(w, h) / 4;
}
inline int squareX(int frame, int frames, int w, int h) {
    return (w - squareSize(w, h)) * frame / std::max(frames - 1, 1);
}
inline int squareY(int w, int h) {
    return h / 2 - squareSize(w, h) / 2;
}

// Pixel (x, y) of frame `frame`; origin top-left.
inline Rgb pixel(int frame, int frames, int w, int h, int x, int y) {
    if (y < NUMBER_BAND_HEIGHT) {
        const int bit = x * NUMBER_BITS / w;
        const bool set = (frame >> (NUMBER_BITS - 1 - bit)) & 1;
        return set ? Rgb{255, 255, 255} : Rgb{0, 0, 0};
    }
    const int s = squareSize(w, h), sx = squareX(frame, frames, w, h), sy = squareY(w, h);
    if (x >= sx && x < sx + s && y >= sy && y < sy + s)
        return SQUARE;
    return BACKGROUND;
}

// Reads the frame number back from a decoded RGBA picture (rows top first).
inline int readFrameNumber(const uint8_t* rgba, int w) {
    int value = 0;
    for (int bit = 0; bit < NUMBER_BITS; ++bit) {
        const int x = (2 * bit + 1) * w / (2 * NUMBER_BITS);
        const uint8_t* p = rgba + (size_t(NUMBER_BAND_HEIGHT / 2) * size_t(w) + size_t(x)) * 4;
        value = (value << 1) | (p[1] > 128 ? 1 : 0);
    }
    return value;
}

} // namespace testmedia
