// particle_draw.cpp - drawing a particle system as model kind 1000: once per pass of the
// model's material that belongs to the frame's pass, each style of the draw flags in a fixed
// order (vertex-array points, streaks, smooth points, camera-facing quads, point sprites,
// triangles, line strips), then the attached objects placed on their particles. Colours,
// sizes and rotations follow the key lists along each particle's life. Every point, line and
// sprite state a style changes is put back afterwards (a minimum point size left behind would
// enlarge every later point). Relies on the pass binding of the render state, the controller's
// client-array and extension entry points, and the object drawing of the frame renderer.
// Nothing is allocated here.
#include "effects/effects.h"
#include "effects/particle_step.h"

#include "render/render.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <cmath>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr float kDefaultSize = 1.0f;       // point size and line width left behind
constexpr float kHalf = 0.5f;
constexpr float kRandomCentre = 0.5f;
constexpr int kSizeComponents = 3;
constexpr int kColorComponents = 4;
constexpr int kRotationComponents = 3;
constexpr float kUnitAttenuation[3] = {1.0f, 0.0f, 0.0f};  // no distance attenuation

// ---- What a draw works with ---------------------------------------------------------------

// The system, the controller and the camera's right and up vectors in model coordinates.
struct Draw {
  ztParticleSystemD* s;
  const ztZentraControlerD* c;
  int active;
  ztVector3D right;
  ztVector3D up;
};

ztVector3D Add(const ztVector3D& a, const ztVector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
ztVector3D Scale(const ztVector3D& a, float f) { return {a.x * f, a.y * f, a.z * f}; }

// The unit vector of a, or a itself when it has no length.
ztVector3D Unit(const ztVector3D& a) {
  const float length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
  return length > 0.0f ? Scale(a, 1.0f / length) : a;
}

// The camera's right and up vectors: the first two rows of the model-view rotation.
void CameraVectors(Draw* d) {
  float m[16];
  glGetFloatv(GL_MODELVIEW_MATRIX, m);
  d->right = Unit({m[0], m[4], m[8]});
  d->up = Unit({m[1], m[5], m[9]});
}

// A width or size GL accepts: values of 0 or less (and NaN) draw one pixel wide.
float Positive(float value) { return value > 0.0f ? value : kDefaultSize; }

// True when particle i lives.
bool Alive(const ztParticleSystemD* s, int i) { return s->lives[i] > 0.0f; }

// ---- Keys ---------------------------------------------------------------------------------

// Sends the colour of the colour keys (or of a second list) for particle i; no keys leave
// the current colour. Vertex colours go as the current colour while the shading tracks
// them, otherwise as the front and back material.
void SendKeyColour(const Draw& d, const ztC4FD* keys, int count, int i) {
  float colour[kColorComponents];
  if (!orvex::InterpolateParticleKey(reinterpret_cast<const float*>(keys), count, kColorComponents, d.s->lifetime,
                                     d.s->lives[i], colour)) {
    return;
  }
  if (d.c->vertexColor != 0) {
    glColor4fv(colour);
  } else {
    glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE, colour);
  }
}

// The size keys' value for particle i; (1, 1, 1) without keys.
ztVector3D KeySize(const ztParticleSystemD* s, int i) {
  ztVector3D size{kDefaultSize, kDefaultSize, kDefaultSize};
  orvex::InterpolateParticleKey(reinterpret_cast<const float*>(s->sizeKeys), s->sizeKeyCount, kSizeComponents,
                                s->lifetime, s->lives[i], &size.x);
  return size;
}

// The rotation keys' value for particle i; 0 without keys.
ztVector3D KeyRotation(const ztParticleSystemD* s, int i) {
  ztVector3D r{0.0f, 0.0f, 0.0f};
  orvex::InterpolateParticleKey(reinterpret_cast<const float*>(s->rotationKeys), s->rotationKeyCount,
                                kRotationComponents, s->lifetime, s->lives[i], &r.x);
  return r;
}

// ---- Camera-plane shapes ------------------------------------------------------------------

// One quad around a centre in the camera plane, counter-clockwise from the bottom left.
void SendQuad(const ztVector3D& centre, const ztVector3D& right, const ztVector3D& up) {
  const ztVector3D corners[4] = {Add(centre, Scale(Add(right, up), -1.0f)), Add(centre, Add(right, Scale(up, -1.0f))),
                                 Add(centre, Add(right, up)), Add(centre, Add(Scale(right, -1.0f), up))};
  static constexpr float kTexCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
  for (int k = 0; k < 4; ++k) {
    glTexCoord2fv(kTexCoords[k]);
    glVertex3fv(&corners[k].x);
  }
}

// The turn of quad i in the camera plane (radians): the rotation key's first component,
// negated for every second quad or at random by the key flags.
float QuadAngle(const ztParticleSystemD* s, int i) {
  if (s->rotationKeyCount < 1 || s->rotationKeys == nullptr) return 0.0f;
  float angle = KeyRotation(s, i).x;
  if ((s->keyFlags & ZT_PARTICLE_KEYS_ALTERNATE) != 0 && (i & 1) != 0) angle = -angle;
  if ((s->keyFlags & ZT_PARTICLE_KEYS_RANDOM_SIGN) != 0 && _zt_Rand() < kRandomCentre) angle = -angle;
  return angle;
}

// ---- Styles -------------------------------------------------------------------------------

// Every active slot as a point through the vertex array (dead ones included).
void DrawArrayPoints(const Draw& d) {
  const ztVertexArrayProcsD& va = d.c->vertexArrayProcs;
  glPointSize(Positive(d.s->pointSize));
  d.c->extensionProcs.glBindBufferARB(GL_ARRAY_BUFFER_ARB, 0);
  va.glEnableClientState(GL_VERTEX_ARRAY);
    va.glVertexPointer(3, GL_FLOAT, 0, d.s->positions);
    va.glDrawArrays(GL_POINTS, 0, d.active);
  va.glDisableClientState(GL_VERTEX_ARRAY);
  glPointSize(kDefaultSize);
}

// A line per living particle from its head back along its velocity by the size key's length.
void DrawStreaks(const Draw& d) {
  const ztParticleSystemD* s = d.s;
  glLineWidth(Positive(s->lineWidth));
  glBegin(GL_LINES);
    for (int i = 0; i < d.active; ++i) {
      if (!Alive(s, i)) continue;
      const ztVector3D head = s->positions[i];
      const ztVector3D tail = Add(head, Scale(Unit(s->velocities[i]), -KeySize(s, i).x));
      SendKeyColour(d, s->colorKeys, s->colorKeyCount, i);
      glVertex3fv(&head.x);
      SendKeyColour(d, s->secondColorKeys, s->secondColorKeyCount, i);
      glVertex3fv(&tail.x);
    }
  glEnd();
  glLineWidth(kDefaultSize);
}

// Living particles as points with their key colours (the caller sets the point state).
void SendLivingPoints(const Draw& d) {
  glBegin(GL_POINTS);
    for (int i = 0; i < d.active; ++i) {
      if (!Alive(d.s, i)) continue;
      SendKeyColour(d, d.s->colorKeys, d.s->colorKeyCount, i);
      glVertex3fv(&d.s->positions[i].x);
    }
  glEnd();
}

// Smooth, distance-attenuated points; the smoothing, size range and attenuation are put back.
// A card without point parameters draws them smooth at the maximum size, unattenuated.
void DrawSmoothPoints(const Draw& d) {
  const ztExtensionProcsD& ext = d.c->extensionProcs;
  const bool parameters = d.c->caps.arbPointParameters != 0;
  float sizeMin = 0.0f;
  float sizeMax = 0.0f;
  GLint hint = GL_DONT_CARE;
  if (parameters) {
    glGetFloatv(GL_POINT_SIZE_MIN_ARB, &sizeMin);
    glGetFloatv(GL_POINT_SIZE_MAX_ARB, &sizeMax);
  }
  glGetIntegerv(GL_POINT_SMOOTH_HINT, &hint);
  glEnable(GL_POINT_SMOOTH);
  glHint(GL_POINT_SMOOTH_HINT, GL_NICEST);
  glPointSize(Positive(d.s->maxPointSize));
  if (parameters) {
    ext.glPointParameterfvARB(GL_POINT_DISTANCE_ATTENUATION_ARB, d.s->attenuation);
    ext.glPointParameterfARB(GL_POINT_SIZE_MIN_ARB, d.s->pointSize);
    ext.glPointParameterfARB(GL_POINT_SIZE_MAX_ARB, d.s->maxPointSize);
  }
  SendLivingPoints(d);
  if (parameters) {
    ext.glPointParameterfvARB(GL_POINT_DISTANCE_ATTENUATION_ARB, kUnitAttenuation);
    ext.glPointParameterfARB(GL_POINT_SIZE_MIN_ARB, sizeMin);
    ext.glPointParameterfARB(GL_POINT_SIZE_MAX_ARB, sizeMax);
  }
  glPointSize(kDefaultSize);
  glHint(GL_POINT_SMOOTH_HINT, static_cast<GLenum>(hint));
  glDisable(GL_POINT_SMOOTH);
}

// A camera-facing quad per living particle, sized by the size keys, turned by the rotation keys.
void DrawQuads(const Draw& d) {
  const ztParticleSystemD* s = d.s;
  glBegin(GL_QUADS);
    for (int i = 0; i < d.active; ++i) {
      if (!Alive(s, i)) continue;
      const ztVector3D size = KeySize(s, i);
      const float angle = QuadAngle(s, i);
      const float cs = std::cos(angle);
      const float sn = std::sin(angle);
      const ztVector3D right = Add(Scale(d.right, cs), Scale(d.up, sn));
      const ztVector3D up = Add(Scale(d.right, -sn), Scale(d.up, cs));
      SendKeyColour(d, s->colorKeys, s->colorKeyCount, i);
      SendQuad(s->positions[i], Scale(right, size.x * kHalf), Scale(up, size.y * kHalf));
    }
  glEnd();
}

// Point sprites of the point size; without the sprite extension, textured quads of that size.
void DrawSprites(const Draw& d) {
  const float size = Positive(d.s->pointSize);
  if (d.c->caps.arbPointSprite != 0) {
    glPointSize(size);
    glEnable(GL_POINT_SPRITE_ARB);
    glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, 1.0f);
    SendLivingPoints(d);
    glTexEnvf(GL_POINT_SPRITE_ARB, GL_COORD_REPLACE_ARB, 0.0f);
    glDisable(GL_POINT_SPRITE_ARB);
    glPointSize(kDefaultSize);
    return;
  }
  const ztVector3D right = Scale(d.right, size * kHalf);
  const ztVector3D up = Scale(d.up, size * kHalf);
  glBegin(GL_QUADS);
    for (int i = 0; i < d.active; ++i) {
      if (!Alive(d.s, i)) continue;
      SendKeyColour(d, d.s->colorKeys, d.s->colorKeyCount, i);
      SendQuad(d.s->positions[i], right, up);
    }
  glEnd();
}

// A triangle per living particle in the camera plane: base below, apex above its position.
void DrawTriangles(const Draw& d) {
  const ztParticleSystemD* s = d.s;
  glBegin(GL_TRIANGLES);
    for (int i = 0; i < d.active; ++i) {
      if (!Alive(s, i)) continue;
      const ztVector3D size = KeySize(s, i);
      const ztVector3D r = Scale(d.right, size.x * kHalf);
      const ztVector3D u = Scale(d.up, size.y * kHalf);
      const ztVector3D& p = s->positions[i];
      const ztVector3D corners[3] = {Add(p, Scale(Add(r, u), -1.0f)), Add(p, Add(r, Scale(u, -1.0f))), Add(p, u)};
      SendKeyColour(d, s->colorKeys, s->colorKeyCount, i);
      for (const ztVector3D& corner : corners) glVertex3fv(&corner.x);
    }
  glEnd();
}

// One line strip per pair of consecutive living particles (first with second, third with fourth).
void DrawLineStrips(const Draw& d) {
  const ztParticleSystemD* s = d.s;
  glLineWidth(Positive(s->lineWidth));
  int waiting = -1;  // the living particle that waits for its partner
  for (int i = 0; i < d.active; ++i) {
    if (!Alive(s, i)) continue;
    if (waiting < 0) {
      waiting = i;
      continue;
    }
    glBegin(GL_LINE_STRIP);
      SendKeyColour(d, s->colorKeys, s->colorKeyCount, waiting);
      glVertex3fv(&s->positions[waiting].x);
      SendKeyColour(d, s->colorKeys, s->colorKeyCount, i);
      glVertex3fv(&s->positions[i].x);
    glEnd();
    waiting = -1;
  }
  glLineWidth(kDefaultSize);
}

// The styles of the draw flags for one bound pass, in their fixed order.
void DrawStyles(const Draw& d) {
  const unsigned f = d.s->drawFlags;
  if ((f & ZT_PARTICLE_DRAW_POINTS) != 0) DrawArrayPoints(d);
  if ((f & ZT_PARTICLE_DRAW_STREAKS) != 0) DrawStreaks(d);
  if ((f & ZT_PARTICLE_DRAW_SMOOTH_POINTS) != 0) DrawSmoothPoints(d);
  if ((f & ZT_PARTICLE_DRAW_QUADS) != 0) DrawQuads(d);
  if ((f & ZT_PARTICLE_DRAW_SPRITES) != 0) DrawSprites(d);
  if ((f & ZT_PARTICLE_DRAW_TRIANGLES) != 0) DrawTriangles(d);
  if ((f & ZT_PARTICLE_DRAW_LINE_STRIPS) != 0) DrawLineStrips(d);
}

// Counts one drawn pass in the current world's statistics (none without a world).
void CountPass(const ztZentraControlerD* c) {
  ztWorldD* world = c->currentEngine != nullptr ? c->currentEngine->world : nullptr;
  if (world != nullptr) ++world->particlesDrawn;
}

// Every enabled pass of the material; blending from the second pass on, as the other
// renderers do, except in the frame's blended pass, where the frame owns GL_BLEND.
void DrawPasses(const Draw& d, const ztMaterialD* m) {
  ztOsrD* pass = m->passes.first;
  for (int i = 0; pass != nullptr && i < m->passes.count; ++i, pass = pass->next) {
    if (i == 1 && d.c->blendedPass == 0) glEnable(GL_BLEND);
    if (pass->enabled == 0) continue;
    CountPass(d.c);
    ztBindOsr(pass);
    DrawStyles(d);
    ztUnBindOsr(pass);
  }
  if (m->passes.count > 1 && d.c->blendedPass == 0) glDisable(GL_BLEND);
}

// ---- Attached objects ---------------------------------------------------------------------

// The placement of the object of particle i: its position, the size keys as scale and the
// rotation keys (degrees) as rotation, negated for every second object with the key flag.
ztTransformD ParticlePlacement(const ztParticleSystemD* s, int i) {
  ztTransformD t{};
  t.translation = s->positions[i];
  t.scale = KeySize(s, i);
  t.rotation = KeyRotation(s, i);
  if ((s->keyFlags & ZT_PARTICLE_KEYS_ALTERNATE) != 0 && (i & 1) != 0) t.rotation = Scale(t.rotation, -1.0f);
  return t;
}

// The key colour of particle i becomes the diffuse colour of the object's first pass.
void TintObject(const Draw& d, ztObjectNodeD* object, int i) {
  const ztParticleSystemD* s = d.s;
  if (s->colorKeyCount < 1 || s->colorKeys == nullptr) return;
  ztMaterialD* m = object->body.material;
  if (m == nullptr || m->passes.first == nullptr || m->passes.count < 1) return;
  orvex::InterpolateParticleKey(reinterpret_cast<const float*>(s->colorKeys), s->colorKeyCount, kColorComponents,
                                s->lifetime, s->lives[i], m->passes.first->colors.diffuse);
}

// Draws one slot's object on particle i, placed there when the slot asks for it. An object
// without a placement of its own is placed locally around the draw.
void DrawAttachedObject(const Draw& d, ztObjectNodeD* object, int i, int k, unsigned flags) {
  ztParticleSystemD* s = d.s;
  const bool placed = s->attachedPlaced != nullptr && s->attachedPlaced[k] != 0;
  if (s->beforeDrawObject != nullptr) s->beforeDrawObject(s, i);
  TintObject(d, object, i);
  ztTransformD local{};
  const bool localPlacement = placed && object->body.transform == nullptr;
  if (placed) {
    glEnable(GL_NORMALIZE);
    if (localPlacement) {
      local = ParticlePlacement(s, i);
      ztPlace(&local, 1);
    } else {
      *object->body.transform = ParticlePlacement(s, i);
    }
  }
  ztRenderObjectNode(object, flags);
  if (placed) {
    if (localPlacement) ztUnPlace(&local, 1);
    glDisable(GL_NORMALIZE);
  }
  if (s->afterDrawObject != nullptr) s->afterDrawObject(s, i);
}

// The attached objects of every particle whose slot draws always or whose particle lives;
// skipped where the matrix stack has no room left (an object may hold this very model).
void DrawAttachedObjects(const Draw& d, unsigned flags) {
  ztParticleSystemD* s = d.s;
  if ((s->drawFlags & ZT_PARTICLE_DRAW_OBJECTS) == 0 || s->attachedCount < 1 || s->attachedObjects == nullptr) return;
  if (orvex::ModelViewLevelsLeft() < 1) return;
  for (int i = 0; i < d.active; ++i) {
    const int k = orvex::AttachedSlot(i, s->attachedCount, d.active);
    const bool always = s->attachedDrawAlways != nullptr && s->attachedDrawAlways[k] != 0;
    if (!always && !Alive(s, i)) continue;
    ztObjectNodeD* object = s->attachedObjects[k];
    if (object != nullptr) DrawAttachedObject(d, object, i, k, flags);
  }
}

}  // namespace

namespace orvex {

// Key k - 1 and k around the age, blended by the fraction between them; both kept in range.
bool InterpolateParticleKey(const float* keys, int count, int components, float lifetime, float life, float* out) {
  if (keys == nullptr || count < 1 || out == nullptr) return false;
  if (count == 1 || !(lifetime > 0.0f)) {
    for (int c = 0; c < components; ++c) out[c] = keys[c];
    return true;
  }
  float age = lifetime - life;
  if (!(age > 0.0f)) age = 0.0f;
  if (age > lifetime) age = lifetime;
  const float t = age * static_cast<float>(count - 1) / lifetime;
  int k = static_cast<int>(t) + 1;
  if (k > count - 1) k = count - 1;
  float f = t - static_cast<float>(k - 1);
  if (f < 0.0f) f = 0.0f;
  if (f > 1.0f) f = 1.0f;
  const float* a = keys + static_cast<size_t>(k - 1) * components;
  const float* b = a + components;
  for (int c = 0; c < components; ++c) out[c] = (1.0f - f) * a[c] + f * b[c];
  return true;
}

// Draws the living particles in the frame's pass, then the attached objects.
void ParticleRender(ztModelNodeD* model, unsigned flags) {
  const ztZentraControlerD* c = CurrentController();
  if (model == nullptr || c == nullptr) return;
  ztParticleSystemD* s = static_cast<ztParticleSystemD*>(model->content);
  const int active = UsableParticleCount(s);
  if (active < 1 || s->state == ZT_PARTICLE_STOPPED) return;
  const ztMaterialD* m = model->body.material != nullptr ? model->body.material : c->currentMaterial;
  if (m == nullptr) return;
  Draw d{s, c, active, {1.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  CameraVectors(&d);
  const bool blendedFramePass = (flags & ZT_RENDER_BLENDED_PASS) != 0;
  if ((m->transparent != 0) == blendedFramePass) DrawPasses(d, m);
  DrawAttachedObjects(d, flags);
}

}  // namespace orvex
