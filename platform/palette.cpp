// palette.cpp - the logical palette of a palette-based pixel format: each entry's colour from
// the format's component bits and shifts, with the system colours in their usual places for
// the 3-3-2 format. None of the formats offered on this platform needs a palette.
#include "platform/winsys.h"

namespace orvex::win {
namespace {

constexpr int kMaxPaletteBits = 8;  // palettes have at most 256 entries

const uint8_t kOneBitLevels[] = {0, 255};
const uint8_t kTwoBitLevels[] = {0, 0x55, 0xAA, 0xFF};
const uint8_t kThreeBitLevels[] = {0, 0x24, 0x49, 0x6D, 0x92, 0xB6, 0xDB, 0xFF};

// A system colour and the palette entry it takes.
struct SystemColor {
  int entry;
  uint8_t red, green, blue;
};

const SystemColor kSystemColors[] = {
    {3, 128, 0, 0},     {24, 0, 128, 0},     {27, 128, 128, 0},   {64, 0, 0, 128},
    {67, 128, 0, 128},  {88, 0, 128, 128},   {173, 192, 192, 192}, {181, 192, 220, 192},
    {236, 166, 202, 240}, {247, 255, 251, 240}, {164, 160, 160, 164}, {91, 128, 128, 128},
};

// True for the 8-bit format with red 3 bits at 0, green 3 at 3 and blue 2 at 6.
bool IsSystemPaletteFormat(const PIXELFORMATDESCRIPTOR& pfd) {
  return pfd.cColorBits == 8 && pfd.cRedBits == 3 && pfd.cRedShift == 0 && pfd.cGreenBits == 3 &&
         pfd.cGreenShift == 3 && pfd.cBlueBits == 2 && pfd.cBlueShift == 6;
}

}  // namespace

unsigned char PaletteComponent(int index, unsigned bits, unsigned shift) {
  if (shift >= 32) return 0;
  const unsigned v = static_cast<unsigned>(index) >> shift;
  switch (bits) {
    case 1: return kOneBitLevels[v & 1];
    case 2: return kTwoBitLevels[v & 3];
    case 3: return kThreeBitLevels[v & 7];
    default: return 0;
  }
}

int PaletteForFormat(const PIXELFORMATDESCRIPTOR& pfd, PaletteEntry out[256]) {
  if ((pfd.dwFlags & PFD_NEED_PALETTE) == 0 || pfd.cColorBits < 1 || pfd.cColorBits > kMaxPaletteBits) return 0;
  const int count = 1 << pfd.cColorBits;
  for (int i = 0; i < count; ++i) {
    out[i].red = PaletteComponent(i, pfd.cRedBits, pfd.cRedShift);
    out[i].green = PaletteComponent(i, pfd.cGreenBits, pfd.cGreenShift);
    out[i].blue = PaletteComponent(i, pfd.cBlueBits, pfd.cBlueShift);
    out[i].flags = 0;
  }
  if (IsSystemPaletteFormat(pfd)) {
    for (const SystemColor& c : kSystemColors) out[c.entry] = {c.red, c.green, c.blue, 0};
  }
  return count;
}

}  // namespace orvex::win
