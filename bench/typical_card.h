#pragma once

// The picture of a typical card, shared by the benchmarks that open, save and search cards.

#include <QByteArray>

#include <algorithm>
#include <cmath>
#include <cstdint>

// A 320 x 240 card picture, 24 bits a pixel: smooth colour fields under a photograph's grain, so
// that, like a photograph, it hardly packs (level 2 leaves about nine tenths of it).
inline QByteArray typicalPicture() {
    constexpr int width = 320;
    constexpr int height = 240;
    constexpr int rowSize = width * 3;
    QByteArray bytes("BM");
    auto put = [&bytes](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(54 + rowSize * height, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(width, 4);
    put(height, 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(rowSize * height, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    std::uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double a = std::sin(x / 31.0) * std::cos(y / 23.0);
            for (int channel = 0; channel < 3; ++channel) {
                noise = noise * 1664525u + 1013904223u;
                const int n = static_cast<int>(noise >> 26) - 32;
                bytes += static_cast<char>(
                    std::clamp(static_cast<int>(128 + 90 * a + 20 * channel + n), 0, 255));
            }
        }
    }
    return bytes;
}
