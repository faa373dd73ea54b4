// reference_image.h - reading and writing the reference pictures under tests/data/ that
// whole-picture tests compare their frames with, and the switch that rewrites them
// (ORVEX_REGENERATE_REFERENCES=1, see docs/testing.md).
#pragma once

#include <cstdint>
#include <vector>

namespace orvex::test {

// True when references are to be rewritten instead of compared.
bool RegeneratingReferences();
// Writes width x height RGB rows (bottom first) as an image file; true on success.
bool SaveRgb(const char* path, int width, int height, const std::vector<uint8_t>& rgb);
// Loads an image file as RGB rows (bottom first); empty when it cannot be read or has
// another size.
std::vector<uint8_t> LoadRgb(const char* path, int width, int height);
// Finishes drawing and reads the window's lower-left width x height pixels as RGB rows.
std::vector<uint8_t> ReadFrameRgb(int width, int height);
// The number of pixels of two equal-sized RGB pictures whose channels differ by more than
// tolerance somewhere; *largest (may be null) receives the largest channel difference.
int CountDifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance,
                         int* largest);

}  // namespace orvex::test
