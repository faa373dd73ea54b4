// xground_stars.cpp - the star field of an animated ground: three particle sets in the 2D
// view of the GL viewport (fixed stars placed once, dots flying out from the centre and
// streaks with a tail), one step per draw, drawn as point and line arrays through the
// controller's client-array entry points. A set whose arrays are missing is left alone, so
// a record filled by hand never makes the field read memory it does not have.
#include "effects/effects.h"

#include <GL/gl.h>

#include <cmath>

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Largest colour byte, and the scale from a 0..1 brightness to it.
constexpr float kByteMax = 255.0f;
constexpr uint8_t kFullByte = 255;
// Blue is raised this much above a streak head's brightness.
constexpr int kStreakBlueLift = 100;
// Random numbers are centred on 0 by this offset.
constexpr float kRandomCentre = 0.5f;
// Components per position and colour in the arrays.
constexpr GLint kPositionComponents = 2;
constexpr GLint kColorComponents = 4;
// A streak's head and tail are two vertices.
constexpr int kPointsPerStreak = 2;
// Point size and line width the field leaves behind.
constexpr float kDefaultSize = 1.0f;

// ---- Step ---------------------------------------------------------------------------------

// The field a step works in: the GL viewport's size, its centre and half diagonal.
struct Field {
  float w, h;
  float cx, cy;
  float radius;
};

// The field of the current GL viewport (integer halves for the centre).
Field CurrentField() {
  GLint rect[4] = {0, 0, 0, 0};
  glGetIntegerv(GL_VIEWPORT, rect);
  Field f{};
  f.w = static_cast<float>(rect[2]);
  f.h = static_cast<float>(rect[3]);
  f.cx = static_cast<float>(rect[2] / 2);
  f.cy = static_cast<float>(rect[3] / 2);
  f.radius = std::sqrt(f.cx * f.cx + f.cy * f.cy);
  return f;
}

// Distance of a point from the field's centre.
float FromCentre(const Field& f, const ztVector2D& p) {
  const float dx = p.x - f.cx;
  const float dy = p.y - f.cy;
  return std::sqrt(dx * dx + dy * dy);
}

// Length of a velocity.
float Length(const ztVector2D& v) { return std::sqrt(v.x * v.x + v.y * v.y); }

// True when a point lies in [0, w] x [0, h] (a point that is not a number does not).
bool InField(const Field& f, const ztVector2D& p) {
  return p.x >= 0.0f && p.x <= f.w && p.y >= 0.0f && p.y <= f.h;
}

// Brightness byte of a point at a distance from the centre: distance * factor / radius *
// 255, at most 255, truncated; 0 for anything not above 0 (an empty field, a negative factor).
uint8_t Brightness(const Field& f, float distance, float factor) {
  const float b = distance * factor / f.radius * kByteMax;
  if (!(b > 0.0f)) return 0;
  if (b >= kByteMax) return kFullByte;
  return static_cast<uint8_t>(b);
}

// One random velocity component in (-speed / 2, speed / 2); exactly 0 becomes the speed.
float RandomComponent(float speed) {
  const float v = (_zt_Rand() - kRandomCentre) * speed;
  return v == 0.0f ? speed : v;
}

// A colour of four equal bytes.
ztC4UBD Grey(uint8_t b) { return ztC4UBD{b, b, b, b}; }

// Places the fixed stars once: random positions in the field, random opaque greys.
void PlaceFixedStars(ztXGroundD* g, const Field& f) {
  if (g->starsPlaced != 0) return;
  g->starsPlaced = 1;
  if (g->fixedStarPositions == nullptr || g->fixedStarColors == nullptr) return;
  for (int i = 0; i < g->fixedStarCount; ++i) {
    g->fixedStarPositions[i].x = _zt_Rand() * f.w;
    g->fixedStarPositions[i].y = _zt_Rand() * f.h;
    const uint8_t grey = static_cast<uint8_t>(_zt_Rand() * kByteMax);
    g->fixedStarColors[i] = ztC4UBD{grey, grey, grey, kFullByte};
  }
}

// True when every array of the dots is there.
bool HasDots(const ztXGroundD* g) {
  return g->dotPositions != nullptr && g->dotVelocities != nullptr && g->dotColors != nullptr &&
         g->dotAlive != nullptr;
}

// Moves each living dot and lights it by its distance; a dot that left the field dies, and
// a dead one is born again at the centre, dark, with a random velocity.
void StepDots(ztXGroundD* g, const Field& f) {
  if (!HasDots(g)) return;
  for (int i = 0; i < g->dotCount; ++i) {
    ztVector2D& p = g->dotPositions[i];
    ztVector2D& v = g->dotVelocities[i];
    if (g->dotAlive[i] != 0) {
      p.x += v.x;
      p.y += v.y;
      g->dotColors[i] = Grey(Brightness(f, FromCentre(f, p), g->dotBrightness));
      if (!InField(f, p)) g->dotAlive[i] = 0;
    } else {
      p = ztVector2D{f.cx, f.cy};
      g->dotColors[i] = Grey(0);
      v.x = RandomComponent(g->dotSpeed);
      v.y = RandomComponent(g->dotSpeed);
      g->dotAlive[i] = 1;
    }
  }
}

// True when every array of the streaks is there.
bool HasStreaks(const ztXGroundD* g) {
  return g->streakPositions != nullptr && g->streakVelocities != nullptr &&
         g->streakColors != nullptr && g->streakAlive != nullptr;
}

// Moves a living streak: past its start its tail trails the head by the tail factor times
// the velocity; the head is lit bluish by its distance; it dies when its tail leaves.
void MoveStreak(ztXGroundD* g, const Field& f, int i) {
  ztVector2D& head = g->streakPositions[kPointsPerStreak * i];
  ztVector2D& tail = g->streakPositions[kPointsPerStreak * i + 1];
  const ztVector2D v = g->streakVelocities[i];
  if (FromCentre(f, head) > Length(v) * g->streakTail + g->streakStartRadius) {
    tail.x = head.x - g->streakTail * v.x;
    tail.y = head.y - g->streakTail * v.y;
  }
  head.x += v.x;
  head.y += v.y;
  const uint8_t b = Brightness(f, FromCentre(f, head), g->streakBrightness);
  const int blue = b + kStreakBlueLift;
  g->streakColors[kPointsPerStreak * i] =
      ztC4UBD{b, b, static_cast<uint8_t>(blue < kFullByte ? blue : kFullByte), b};
  if (!InField(f, tail)) g->streakAlive[i] = 0;
}

// Starts a dead streak again, dark, on the start circle along a random velocity.
void RestartStreak(ztXGroundD* g, const Field& f, int i) {
  ztVector2D& head = g->streakPositions[kPointsPerStreak * i];
  ztVector2D& tail = g->streakPositions[kPointsPerStreak * i + 1];
  ztVector2D& v = g->streakVelocities[i];
  g->streakColors[kPointsPerStreak * i] = Grey(0);
  g->streakColors[kPointsPerStreak * i + 1] = Grey(0);
  v.x = RandomComponent(g->streakSpeed);
  v.y = RandomComponent(g->streakSpeed);
  // A streak speed of 0 gives a still streak; it starts at the centre instead of nowhere.
  const float length = Length(v);
  const float scale = length > 0.0f ? g->streakStartRadius / length : 0.0f;
  head = ztVector2D{f.cx + scale * v.x, f.cy + scale * v.y};
  tail = head;
  g->streakAlive[i] = 1;
}

// Moves or restarts each streak.
void StepStreaks(ztXGroundD* g, const Field& f) {
  if (!HasStreaks(g)) return;
  for (int i = 0; i < g->streakCount; ++i) {
    if (g->streakAlive[i] != 0) {
      MoveStreak(g, f, i);
    } else {
      RestartStreak(g, f, i);
    }
  }
}

// ---- Drawing ------------------------------------------------------------------------------

// A point size or line width GL takes; others (0, negative, not a number) fall back to the
// size GL keeps anyway, without the error it would raise.
float DrawableSize(float size) { return size > 0.0f ? size : kDefaultSize; }

// Draws n vertices of positions and colours as one primitive kind.
void DrawArrays(const ztVertexArrayProcsD& procs, GLenum mode, int n, const ztVector2D* positions,
                const ztC4UBD* colors) {
  procs.glColorPointer(kColorComponents, GL_UNSIGNED_BYTE, 0, colors);
  procs.glVertexPointer(kPositionComponents, GL_FLOAT, 0, positions);
  procs.glDrawArrays(mode, 0, n);
}

// Draws a set of points at a point size, then sets the size back to 1.
void DrawPoints(const ztVertexArrayProcsD& procs, int n, const ztVector2D* positions,
                const ztC4UBD* colors, float size) {
  if (n <= 0 || positions == nullptr || colors == nullptr) return;
  glPointSize(DrawableSize(size));
  DrawArrays(procs, GL_POINTS, n, positions, colors);
  glPointSize(kDefaultSize);
}

// Draws every streak as a line from head to tail, then sets the line width back to 1.
void DrawStreaks(const ztVertexArrayProcsD& procs, const ztXGroundD* g) {
  if (g->streakCount <= 0 || g->streakPositions == nullptr || g->streakColors == nullptr) return;
  glLineWidth(DrawableSize(g->streakWidth));
  DrawArrays(procs, GL_LINES, kPointsPerStreak * g->streakCount, g->streakPositions,
             g->streakColors);
  glLineWidth(kDefaultSize);
}

}  // namespace

namespace orvex {

// One step, then the three sets in the 2D view with depth writes off.
void DrawXGroundStars(ztXGroundD* g, const ztZentraControlerD* c) {
  ztNextStepXGround(g, 0.0f);
  const ztVertexArrayProcsD& procs = c->vertexArrayProcs;
  const bool blend = (g->flags & ZT_XGROUND_BLEND) != 0;
  GroundView view;
  OpenGroundView(&view);
  procs.glDepthMask(GL_FALSE);
  if (blend) ztBindBlend(&g->blend);
  // The vertex array is on only while the field draws.
  procs.glEnableClientState(GL_VERTEX_ARRAY);
  procs.glEnableClientState(GL_COLOR_ARRAY);
    DrawPoints(procs, g->fixedStarCount, g->fixedStarPositions, g->fixedStarColors,
               g->fixedStarSize);
    DrawPoints(procs, g->dotCount, g->dotPositions, g->dotColors, g->dotSize);
    DrawStreaks(procs, g);
  procs.glDisableClientState(GL_COLOR_ARRAY);
  procs.glDisableClientState(GL_VERTEX_ARRAY);
  if (blend) ztUnBindBlend(&g->blend);
  procs.glDepthMask(GL_TRUE);
  CloseGroundView(view);
}

}  // namespace orvex

// ---- Exported functions -------------------------------------------------------------------

// Fixed stars once, then every dot and streak by one step in the GL viewport's field.
ZT_API void ztNextStepXGround(ztXGroundD* ground, float /*dt*/) {
  if (ground == nullptr || (ground->flags & ZT_XGROUND_STARS) == 0) return;
  if (orvex::CurrentController() == nullptr) return;  // no context: no viewport to step in
  const Field f = CurrentField();
  PlaceFixedStars(ground, f);
  StepDots(ground, f);
  StepStreaks(ground, f);
}
