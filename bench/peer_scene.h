// peer_scene.h - the box grid of the peer frame benchmark as every program draws it: size,
// boxes, lights, colours and the view, plus the Irrlicht program (built apart: its headers
// are C++17).
#pragma once

#include <vector>

namespace orvex::bench::peers {

constexpr int kWidth = 800;
constexpr int kHeight = 600;
constexpr float kSpacing = 1.0f;
constexpr float kBoxSide = 10.0f;
inline constexpr int kGrids[] = {5, 10};

// The view every program draws from, taken from the engine's framing of the grid.
struct View {
  float eye[3];
  float target[3];
  float up[3];
  float fovDegrees;  // vertical
  float nearDistance;
  float farDistance;
};

// The default scene's lights (position, ambient, diffuse, specular) and box colours.
struct Light {
  float position[4], ambient[4], diffuse[4], specular[4];
};
inline constexpr Light kLights[2] = {
    {{-350, 350, 350, 1}, {0.2f, 0.2f, 0.2f, 1}, {0.6f, 0.6f, 0.6f, 1}, {0.9f, 0.9f, 0.9f, 1}},
    {{300, -300, 0, 1}, {0.1f, 0.1f, 0.1f, 1}, {0.4f, 0.4f, 0.4f, 1}, {0.9f, 0.9f, 0.9f, 1}}};
inline constexpr float kBlue[4] = {0.3f, 0.3f, 1, 1};
inline constexpr float kWhite[4] = {1, 1, 1, 1};
constexpr float kShininess = 100.0f;

// Box centres, x outermost, z innermost; even boxes blue, odd ones white.
inline std::vector<float> BoxCentres(int grid) {
  std::vector<float> centres;
  const float step = kSpacing * kBoxSide;
  for (int x = -grid; x <= grid; ++x) {
    for (int y = -grid; y <= grid; ++y) {
      for (int z = -grid; z <= grid; ++z) centres.insert(centres.end(), {x * step, y * step, z * step});
    }
  }
  return centres;
}

// Irrlicht (peer_irrlicht.cpp, only where the package is found).
// Opens its OpenGL device (an X11 window) with the grid's scene, closing an earlier one of
// another grid; false when no device can be made (no display).
bool OpenIrrlicht(int grid, const View& view);
// One frame; beforeSwap(arg), when given, runs after glFinish and before the buffers swap.
void IrrlichtFrame(void (*beforeSwap)(void*), void* arg);
// Closes the device (nothing when none is open).
void CloseIrrlicht();

}  // namespace orvex::bench::peers
