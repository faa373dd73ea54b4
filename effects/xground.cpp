// xground.cpp - animated grounds as records: creation from parameters or a preset (what
// each flag lets through, the star-field arrays, the current engine's database) and the
// ground lists of viewports. A ground refuses star counts it could not hold and leaves
// nothing behind when an allocation fails.
#include "effects/effects.h"

#include "core/list.h"

namespace {

// ---- Constants ----------------------------------------------------------------------------

// Low flag bits: what the parameters supply.
constexpr unsigned kSuppliesColors = ZT_XGROUND_COLORS;
constexpr unsigned kSuppliesTexture = ZT_XGROUND_TEXTURE;
constexpr unsigned kSuppliesBlend = ZT_XGROUND_BLEND;
constexpr unsigned kSuppliesSecondTexture = ZT_XGROUND_SECOND_TEXTURE;
constexpr unsigned kSuppliesCallback = ZT_XGROUND_CALLBACK;

// A streak has two positions (head, tail) and two colours.
constexpr int kPointsPerStreak = 2;
// Corner colours of a quad.
constexpr int kCorners = 4;

// ---- Star field ---------------------------------------------------------------------------

// True when a star count is one a ground holds.
bool StarCountFits(int count) { return count >= 0 && count <= ZT_XGROUND_MAX_STARS; }

// Allocates a zero-filled array of n elements into *out (null for n = 0); false on failure.
template <class T>
bool AllocateStars(T** out, int n) {
  *out = nullptr;
  if (n == 0) return true;
  *out = orvex::NewZeroedArray<T>(n);
  return *out != nullptr;
}

// Allocates every star-field array of a ground for its counts; false when one fails (what
// was made stays in the ground for its destructor).
bool AllocateStarField(ztXGroundD* g) {
  const int streakPoints = g->streakCount * kPointsPerStreak;
  return AllocateStars(&g->fixedStarPositions, g->fixedStarCount) &&
         AllocateStars(&g->dotPositions, g->dotCount) &&
         AllocateStars(&g->streakPositions, streakPoints) &&
         AllocateStars(&g->dotVelocities, g->dotCount) &&
         AllocateStars(&g->streakVelocities, g->streakCount) &&
         AllocateStars(&g->fixedStarColors, g->fixedStarCount) &&
         AllocateStars(&g->dotColors, g->dotCount) &&
         AllocateStars(&g->streakColors, streakPoints) &&
         AllocateStars(&g->dotAlive, g->dotCount) &&
         AllocateStars(&g->streakAlive, g->streakCount);
}

// Copies the star-field counts and values of the parameters.
void CopyStarField(ztXGroundD* g, const ztXGroundParamsD* p) {
  g->fixedStarCount = p->fixedStarCount;
  g->dotCount = p->dotCount;
  g->streakCount = p->streakCount;
  g->dotBrightness = p->dotBrightness;
  g->dotSpeed = p->dotSpeed;
  g->streakBrightness = p->streakBrightness;
  g->streakSpeed = p->streakSpeed;
  g->streakTail = p->streakTail;
  g->streakStartRadius = p->streakStartRadius;
  g->fixedStarSize = p->fixedStarSize;
  g->dotSize = p->dotSize;
  g->streakWidth = p->streakWidth;
}

// ---- Creation -----------------------------------------------------------------------------

// Copies what the parameters' flags let through into a fresh ground.
void CopyParams(ztXGroundD* g, const ztXGroundParamsD* p) {
  g->flags = p->flags;
  g->enabled = p->enabled;
  if ((p->flags & kSuppliesColors) != 0) {
    for (int i = 0; i < kCorners; ++i) g->colors[i] = p->colors[i];
  }
  if ((p->flags & kSuppliesTexture) != 0) g->texture = p->texture;
  if ((p->flags & kSuppliesBlend) != 0) g->blend = p->blend;
  if ((p->flags & kSuppliesSecondTexture) != 0) g->secondTexture = p->secondTexture;
  if ((p->flags & kSuppliesCallback) != 0) {
    g->callbackArgument = p->callbackArgument;
    g->callback = p->callback;
  }
  if ((p->flags & ZT_XGROUND_STARS) != 0) CopyStarField(g, p);
}

// Adds a ground to the current engine instance's database (nothing to do without one);
// false when the database could not take it.
bool AddToCurrentDatabase(ztXGroundD* g) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return true;
  return ztAddResource(engine->database, g) == ZT_OK;
}

// ---- Lists --------------------------------------------------------------------------------

// True when a ground is linked into some list: it has a neighbour, or it is in this one.
bool Listed(const ztXGroundListD* list, const ztXGroundD* ground) {
  return ground->next != nullptr || ground->previous != nullptr ||
         orvex::ListHolds(list, ground, &ztXGroundD::next, &ztXGroundD::previous);
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Record, copies by flag, star-field arrays, then the database entry; null on any failure.
ZT_API ztXGroundD* ztCreateXGround(ztXGroundParamsD* params, unsigned flags) {
  if (params == nullptr) return nullptr;
  const bool stars = (params->flags & ZT_XGROUND_STARS) != 0;
  if (stars && (!StarCountFits(params->fixedStarCount) || !StarCountFits(params->dotCount) ||
                !StarCountFits(params->streakCount))) {
    ztReturnError(ZT_ERR_INVALID_ARG);
    return nullptr;
  }
  ztXGroundD* g = static_cast<ztXGroundD*>(ztNew(ZT_TYPE_XGROUND));
  if (g == nullptr) return nullptr;
  CopyParams(g, params);
  const bool made = (!stars || AllocateStarField(g)) &&
                    ((flags & ZT_XGROUND_NOT_IN_DATABASE) != 0 || AddToCurrentDatabase(g));
  if (made) return g;
  ztReturnError(ZT_ERR_ALLOC);
  ztDelete(ZT_TYPE_XGROUND, g);
  return nullptr;
}

// The preset's parameters through ztCreateXGround.
ZT_API ztXGroundD* ztCreatePresetXGround(int preset, unsigned flags) {
  ztXGroundParamsD params;
  if (!orvex::FillXGroundPreset(preset, &params)) return nullptr;
  return ztCreateXGround(&params, flags);
}

// Appends at the end; a ground already linked into a list would tie two lists together.
ZT_API void ztAddXGround(ztXGroundListD* list, ztXGroundD* ground) {
  if (list == nullptr || ground == nullptr || Listed(list, ground)) return;
  orvex::ListAppend(list, ground, &ztXGroundD::next, &ztXGroundD::previous);
}

// Unlinks a ground of the list; a ground elsewhere is refused so the list stays whole.
ZT_API int ztSubXGround(ztXGroundListD* list, ztXGroundD* ground) {
  return orvex::ListRemove(list, ground, &ztXGroundD::next, &ztXGroundD::previous);
}
