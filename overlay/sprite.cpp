// sprite.cpp - sprites (a quad or a square drawn with every pass of a material, placed by its
// own transform) and quad sprites (one tinted textured quad placed as a fraction of the main
// window), their creation, geometry, drawing and list membership.
#include "core/list.h"
#include "overlay/overlay.h"
#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <climits>
#include <cmath>

namespace {

// Sprite kinds that are accepted but draw nothing.
constexpr int kSpriteKindReservedA = 2;
constexpr int kSpriteKindReservedB = 4;
// Flag of ztCreateSprite and ztCreateQuadSprite: keep the record out of the database.
constexpr unsigned kNotInDatabase = 0x1u;
// Flag of ztCreateQuadSprite: draw with alpha blending.
constexpr unsigned kQuadSpriteBlended = 0x2u;
// Flag of ztCreateQuadSprite handed on to the texture: the file content is scrambled.
constexpr unsigned kQuadSpriteTextureFlags = 0x40000000u;
// Initial size factors of a quad sprite made from a file: the image's own size, in percent.
constexpr float kFullSizePercent = 100.0f;
// One percent as the single-precision factor of ztUpDateQuadSpriteLength's percent mode.
constexpr float kPercent = 0.01f;
// Texture coordinates of a quad's corners, bottom left first, counter-clockwise.
constexpr float kCornerTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};

// A product converted to int towards zero; values beyond int, or not finite, are clamped (NaN
// gives 0), so no conversion is undefined.
int TruncToInt(double v) {
  if (!(v == v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

// Adds a record to the current engine instance's database (nothing to do without one); false
// when the database could not take it.
bool AddToCurrentDatabase(void* record) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine == nullptr || engine->database == nullptr) return true;
  return ztAddResource(engine->database, record) == ZT_OK;
}

// Corners and radius of a sprite of kind 1 or 3 from its size.
void ComputeGeometry(ztSpriteD* s) {
  const int w = s->width;
  const int h = s->height;
  if (s->kind == ZT_SPRITE_KIND_QUAD) {
    const bool anchored = (s->flags & ZT_SPRITE_CORNER_ANCHOR) != 0;
    const int x0 = anchored ? 0 : -(w / 2), y0 = anchored ? 0 : -(h / 2);
    const int x1 = anchored ? w : w / 2, y1 = anchored ? h : h / 2;
    const int corners[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    std::memcpy(s->corners, corners, sizeof corners);
  } else if (s->kind == ZT_SPRITE_KIND_SQUARE) {
    s->corners[0][0] = 0;
    s->corners[0][1] = 0;
    const int64_t sum = static_cast<int64_t>(w) * w + static_cast<int64_t>(h) * h;
    s->radius = TruncToInt(std::sqrt(static_cast<double>(sum)));
  }
}

// One corner of a sprite: colour (flag 8), texture coordinates on every unit, then the vertex.
void SpriteCorner(const ztZentraControlerD* c, const ztSpriteD* s, const ztOsrD* pass, int units, int colour,
                  int texCoord, int x, int y) {
  if ((s->flags & ZT_SPRITE_CORNER_COLORS) != 0) glColor4ubv(s->cornerColors[colour]);
  orvex::MultiTexCoord(c, pass->textures, units, kCornerTexCoords[texCoord][0], kCornerTexCoords[texCoord][1]);
  glVertex2i(x, y);
}

// Draws a sprite's shape once for a bound pass.
void DrawSpriteShape(const ztZentraControlerD* c, const ztSpriteD* s, const ztOsrD* pass) {
  const int units = orvex::UnitsToVisit(&pass->textures, c);
  if (s->kind == ZT_SPRITE_KIND_QUAD) {
    glBegin(GL_QUADS);
    for (int k = 0; k < 4; ++k) SpriteCorner(c, s, pass, units, k, k, s->corners[k][0], s->corners[k][1]);
    glEnd();
  } else if (s->kind == ZT_SPRITE_KIND_SQUARE) {
    const int cx = s->corners[0][0], cy = s->corners[0][1], r = s->radius;
    const int square[5][2] = {{cx - r, cy - r}, {cx + r, cy - r}, {cx + r, cy + r}, {cx - r, cy + r}, {cx - r, cy - r}};
    glBegin(GL_TRIANGLE_FAN);
    for (int k = 0; k < 5; ++k) SpriteCorner(c, s, pass, units, k % 4, k % 4, square[k][0], square[k][1]);
    glEnd();
  }
}

// Removes a texture made for a quad sprite that could not be finished, with its image.
void DropTexture(ztTextureD* texture) {
  ztEngineD* engine = orvex::CurrentEngine();
  if (engine != nullptr && engine->database != nullptr && texture->slot >= 0) {
    ztSubResourceRecurse(engine->database, texture, 0);
    return;
  }
  ztImageD* image = texture->image;
  ztDelete(ZT_TYPE_TEXTURE, texture);
  if (image != nullptr && image->slot < 0) ztDelete(ZT_TYPE_IMAGE, image);
}

// The width and height of a quad sprite's texture image; false without one or with a zero side.
bool ImageSize(const ztQuadSpriteD* q, int* width, int* height) {
  if (q->texture == nullptr || q->texture->image == nullptr) return false;
  *width = q->texture->image->width;
  *height = q->texture->image->height;
  return *width > 0 && *height > 0;
}

}  // namespace

// ---- Sprites ------------------------------------------------------------------------------

// A sprite of a material and size with the default parameters; flag 1 keeps it out of the
// database.
ZT_API ztSpriteD* ztCreateSprite(ztMaterialD* material, int width, int height, unsigned flags) {
  ztSpriteParamsD params;
  ztInitSpriteParams(&params);
  params.material = material;
  params.width = width;
  params.height = height;
  params.addToDatabase = (flags & kNotInDatabase) != 0 ? 0 : 1;
  return ztCreateSpriteXt(&params);
}

// A sprite as the parameters say; null with the result code set on failure.
ZT_API ztSpriteD* ztCreateSpriteXt(ztSpriteParamsD* params) {
  if (params == nullptr) return nullptr;
  ztSpriteD* s = static_cast<ztSpriteD*>(ztNew(ZT_TYPE_SPRITE));
  if (s == nullptr) {
    params->result = ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  s->kind = params->kind;
  s->flags = params->flags;
  s->material = params->material;
  s->x = params->x;
  s->y = params->y;
  s->width = params->width;
  s->height = params->height;
  s->z = params->z;
  if (s->kind < ZT_SPRITE_KIND_QUAD || s->kind > kSpriteKindReservedB) {
    ztDelete(ZT_TYPE_SPRITE, s);
    params->result = ztReturnError(ZT_ERR_INVALID_ARG);
    return nullptr;
  }
  ComputeGeometry(s);
  if (params->addToDatabase != 0 && !AddToCurrentDatabase(s)) {
    ztDelete(ZT_TYPE_SPRITE, s);
    params->result = ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  params->result = ZT_OK;
  return s;
}

// Moves a sprite; returns it (null for null).
ZT_API ztSpriteD* ztSetSpritePosition(ztSpriteD* sprite, int x, int y) {
  if (sprite == nullptr) return nullptr;
  sprite->x = x;
  sprite->y = y;
  return sprite;
}

// Does nothing: sprites keep their pixel positions whatever the window size.
ZT_API void ztUpDateSpriteCoord(ztSpriteD*, int, int, int) {}

// Places the sprite by its transform and draws it once for each pass of its material.
ZT_API void ztDrawSprite(ztSpriteD* sprite) {
  const ztZentraControlerD* c = orvex::CurrentController();
  if (sprite == nullptr || c == nullptr) return;
  // The corner anchor moves the sprite by twice its size: hosts place such sprites by it.
  const int anchor = sprite->flags & ZT_SPRITE_CORNER_ANCHOR;
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  sprite->transform.translation.x = static_cast<float>(sprite->x) - static_cast<float>(sprite->width) * anchor;
  sprite->transform.translation.y = static_cast<float>(sprite->y) - static_cast<float>(sprite->height) * anchor;
  sprite->transform.translation.z = sprite->z;
  ztPlace(&sprite->transform, 0);
  if (sprite->material != nullptr && sprite->kind != kSpriteKindReservedA && sprite->kind != kSpriteKindReservedB) {
    orvex::ListForEach(sprite->material->passes, &ztOsrD::next, [&](ztOsrD* pass) {
      ztBindOsr(pass);
      DrawSpriteShape(c, sprite, pass);
      ztUnBindOsr(pass);
    });
  }
  glPopMatrix();
}

// Appends a sprite to a list; nothing for null or a sprite the list already holds.
ZT_API void ztAddSprite(ztSpriteListD* list, ztSpriteD* sprite) {
  orvex::AppendUnlisted(list, sprite, &ztSpriteD::next, &ztSpriteD::previous);
}

// Removes a sprite from a list: ZT_OK, or ZT_ERR_INVALID_ARG when it is not in it.
ZT_API int ztSubSprite(ztSpriteListD* list, ztSpriteD* sprite) {
  return orvex::ListRemove(list, sprite, &ztSpriteD::next, &ztSpriteD::previous);
}

// ---- Quad sprites -------------------------------------------------------------------------

// A quad sprite of an image file at the image's size; flag 1 keeps it out of the database,
// flag 2 blends it. Null on failure, leaving nothing behind.
ZT_API ztQuadSpriteD* ztCreateQuadSprite(const char* fileName, unsigned flags) {
  ztTextureD* texture = ztCreateTexture(fileName, flags & kQuadSpriteTextureFlags);
  if (texture == nullptr) return nullptr;
  ztQuadSpriteD* q = static_cast<ztQuadSpriteD*>(ztNew(ZT_TYPE_QUAD_SPRITE));
  if (q == nullptr) {
    DropTexture(texture);
    return nullptr;
  }
  if (texture->image != nullptr) {
    q->width = texture->image->width;
    q->height = texture->image->height;
  }
  q->sizeFactors[0] = kFullSizePercent;
  q->sizeFactors[1] = kFullSizePercent;
  q->texture = texture;
  q->blend = (flags & kQuadSpriteBlended) != 0 ? 1 : 0;
  if ((flags & kNotInDatabase) == 0 && !AddToCurrentDatabase(q)) {
    ztDelete(ZT_TYPE_QUAD_SPRITE, q);
    DropTexture(texture);
    ztReturnError(ZT_ERR_ALLOC);
    return nullptr;
  }
  return q;
}

// Mode non-zero: the centre from the position factors and the main window size; mode 0: the
// factors from the centre (a zero window side leaves its factor unchanged).
ZT_API void ztUpDateQuadSpriteCoord(ztQuadSpriteD* q, int mainWidth, int mainHeight, int mode) {
  if (q == nullptr) return;
  if (mode != 0) {
    q->x = TruncToInt(static_cast<double>(static_cast<float>(mainWidth) * q->positionFactors[0]));
    q->y = TruncToInt(static_cast<double>(static_cast<float>(mainHeight) * q->positionFactors[1]));
    return;
  }
  if (mainWidth != 0) q->positionFactors[0] = static_cast<float>(q->x) / static_cast<float>(mainWidth);
  if (mainHeight != 0) q->positionFactors[1] = static_cast<float>(q->y) / static_cast<float>(mainHeight);
}

// Mode non-zero: size (a, b) in pixels and the factors it gives; mode 0: a and b in percent
// of the image. Without an image of non-zero size, mode non-zero sets only the size and mode
// 0 does nothing.
ZT_API void ztUpDateQuadSpriteLength(ztQuadSpriteD* q, int a, int b, int mode) {
  if (q == nullptr) return;
  int iw = 0, ih = 0;
  const bool sized = ImageSize(q, &iw, &ih);
  if (mode != 0) {
    q->width = a;
    q->height = b;
    if (!sized) return;
    q->sizeFactors[0] = static_cast<float>(a) / static_cast<float>(iw);
    q->sizeFactors[1] = static_cast<float>(b) / static_cast<float>(ih);
    return;
  }
  if (!sized) return;
  q->sizeFactors[0] = static_cast<float>(a) * kPercent;
  q->sizeFactors[1] = static_cast<float>(b) * kPercent;
  q->width = TruncToInt(static_cast<double>(static_cast<float>(iw) * q->sizeFactors[0]));
  q->height = TruncToInt(static_cast<double>(static_cast<float>(ih) * q->sizeFactors[1]));
}

// One tinted textured quad around the centre (integer half sides), alpha-blended when asked.
ZT_API void ztDrawQuadSprite(ztQuadSpriteD* q) {
  if (q == nullptr) return;
  const int hw = q->width / 2, hh = q->height / 2;
  if (q->blend != 0) glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glColor4fv(q->color);
  ztBindTexture(q->texture);
  const float x0 = static_cast<float>(q->x - hw), x1 = static_cast<float>(q->x + hw);
  const float y0 = static_cast<float>(q->y - hh), y1 = static_cast<float>(q->y + hh);
  glBegin(GL_QUADS);
  glTexCoord2f(0.0f, 0.0f);
  glVertex3f(x0, y0, q->z);
  glTexCoord2f(1.0f, 0.0f);
  glVertex3f(x1, y0, q->z);
  glTexCoord2f(1.0f, 1.0f);
  glVertex3f(x1, y1, q->z);
  glTexCoord2f(0.0f, 1.0f);
  glVertex3f(x0, y1, q->z);
  glEnd();
  ztUnBindTexture(q->texture);
  if (q->blend != 0) glBlendFunc(GL_ONE, GL_ZERO);
}

// Appends a quad sprite to a list; nothing for null or one the list already holds.
ZT_API void ztAddQuadSprite(ztQuadSpriteListD* list, ztQuadSpriteD* q) {
  orvex::AppendUnlisted(list, q, &ztQuadSpriteD::next, &ztQuadSpriteD::previous);
}

// Removes a quad sprite from a list: ZT_OK, or ZT_ERR_INVALID_ARG when it is not in it.
ZT_API int ztSubQuadSprite(ztQuadSpriteListD* list, ztQuadSpriteD* q) {
  return orvex::ListRemove(list, q, &ztQuadSpriteD::next, &ztQuadSpriteD::previous);
}
