// load3ds_background.cpp - the background chunks of a 3DS editor loop: the first bitmap that
// gives a texture (later ones are ignored) and the background colour are remembered, and the
// chunks that use them put a textured or a solid-colour animated ground behind the first
// viewport's content, which then clears nothing. Without a viewport no ground is made and the
// window's clear mask stays. Relies on the chunk reader, the load's texture cache and the
// animated grounds.
#include "io/load3ds_internal.h"

#include "core/core.h"

namespace orvex::load3ds {
namespace {

// Ground flags of a textured and a solid-colour background.
constexpr unsigned kGroundTextured = ZT_XGROUND_QUAD | ZT_XGROUND_TEXTURE;
constexpr unsigned kGroundSolid = ZT_XGROUND_QUAD | ZT_XGROUND_COLORS;
constexpr int kGroundCorners = 4;
// Clear mask of the viewport list once a background ground covers the window.
constexpr int kNoClear = 0;

// Creates a ground from parameters and puts it behind the first viewport's content; the
// viewport list then clears nothing. Without a viewport nothing is made.
bool AddBackgroundGround(Loader* l, ztXGroundParamsD* params) {
  ztViewPortD* viewport = l->engine->viewports.first;
  if (viewport == nullptr) return false;
  ztXGroundD* ground = ztCreateXGround(params, 0);
  if (ground == nullptr) return false;
  if (ground->slot == -1) {  // not in the database: nothing would ever release it
    ztDelete(ZT_TYPE_XGROUND, ground);
    return false;
  }
  ztAddXGround(&viewport->background, ground);
  l->engine->viewports.clearMask = kNoClear;
  return true;
}

}  // namespace

// 0x1100: the bitmap's texture, unless an earlier bitmap of the editor loop gave one (the
// name is read in every case, so that the walk stays in step).
void ReadBackgroundBitmap(Loader* l, BackgroundBuild* bg) {
  char file[kMaxNameBytes + 1];
  ReadName(l, file);
  if (bg->texture == nullptr) bg->texture = CreateMapTexture(l, file);
}

// 0x1200: the background colour; a following gamma-corrected colour is read and dropped.
void ReadBackgroundColor(Loader* l, BackgroundBuild* bg) {
  ReadColor(l, bg->color);
  DiscardFollowingColor(l);
}

// 0x1101: the remembered bitmap as a textured background.
void UseBackgroundBitmap(Loader* l, BackgroundBuild* bg) {
  if (bg->texture == nullptr) return;
  ztXGroundParamsD params;
  ztInitXGroundParams(&params);
  params.flags = kGroundTextured;
  params.texture = bg->texture;
  if (AddBackgroundGround(l, &params)) bg->groundMade = true;
}

// 0x1201: the background colour as a solid, opaque background, unless a ground was made.
void UseBackgroundColor(Loader* l, BackgroundBuild* bg) {
  if (bg->groundMade) return;
  ztXGroundParamsD params;
  ztInitXGroundParams(&params);
  params.flags = kGroundSolid;
  for (int i = 0; i < kGroundCorners; ++i) {
    params.colors[i] = ztC4FD{bg->color[0], bg->color[1], bg->color[2], kOpaque};
  }
  if (AddBackgroundGround(l, &params)) bg->groundMade = true;
}

}  // namespace orvex::load3ds
