// light_setup.cpp - switching a light list's lights on and off around a node. OpenGL light
// slots come from the controller's per-context pool and are used as a stack: a set-up takes
// the next free slots upwards from GL_LIGHT0 and a tear-down gives the same number back from
// the top, so nested nodes release exactly what they took.
#include "view/view.h"

#include "core/engine_gl.h"

#include <GL/gl.h>

#include <algorithm>

namespace {

constexpr float kNoCone = 180.0f;  // spot cutoff of a light that shines in every direction
constexpr float kPositional = 1.0f;  // w of a light at a position
constexpr float kDirectional = 0.0f; // w of a light infinitely far away

// The context's light slots, and the free count held within [0, slots] so that a damaged
// pool can never name a slot below GL_LIGHT0 or above the last one.
struct Pool {
  ztZentraControlerD* controller;
  int slots;
};

// The pool of the current controller, with its free count clamped into range.
Pool CurrentPool() {
  ztZentraControlerD* c = orvex::CurrentController();
  if (c == nullptr) return {nullptr, 0};
  const int slots = orvex::MaxLights(c);
  c->lightSlotsFree = std::clamp(c->lightSlotsFree, 0, slots);
  return {c, slots};
}

// Sends the attenuation factors of a point or spot light.
void SendAttenuation(GLenum slot, const ztLightD* light) {
  glLightf(slot, GL_CONSTANT_ATTENUATION, light->constantAttenuation);
  glLightf(slot, GL_LINEAR_ATTENUATION, light->linearAttenuation);
  glLightf(slot, GL_QUADRATIC_ATTENUATION, light->quadraticAttenuation);
}

// The unit direction from a spot light to its target (the raw difference when it is zero).
ztVector3D SpotDirection(const ztLightD* light) {
  ztVector3D d = {light->spotTarget.x - light->position.x, light->spotTarget.y - light->position.y,
                  light->spotTarget.z - light->position.z};
  ztNormalizeVector(&d);
  return d;
}

// Sends a light's colours, position and, by its kind, its spot and attenuation values. The
// kinds are compared exactly with their single-precision constants; any other non-zero kind
// is positional and leaves the slot's spot and attenuation state as it was.
void SendLight(GLenum slot, ztLightD* light) {
  glLightfv(slot, GL_AMBIENT, light->colors.ambient);
  glLightfv(slot, GL_DIFFUSE, light->colors.diffuse);
  glLightfv(slot, GL_SPECULAR, light->colors.specular);
  light->glPosition[0] = light->position.x;
  light->glPosition[1] = light->position.y;
  light->glPosition[2] = light->position.z;
  light->glPosition[3] = light->kind != ZT_LIGHT_DIRECTIONAL ? kPositional : kDirectional;
  glLightfv(slot, GL_POSITION, light->glPosition);
  if (light->kind == ZT_LIGHT_SPOT) {
    glLightf(slot, GL_SPOT_EXPONENT, light->spotExponent);
    glLightf(slot, GL_SPOT_CUTOFF, light->spotCutoff);
    const ztVector3D d = SpotDirection(light);
    light->glSpotDirection[0] = d.x;
    light->glSpotDirection[1] = d.y;
    light->glSpotDirection[2] = d.z;
    glLightfv(slot, GL_SPOT_DIRECTION, light->glSpotDirection);
    SendAttenuation(slot, light);
  } else if (light->kind == ZT_LIGHT_POINT) {
    glLightf(slot, GL_SPOT_EXPONENT, light->spotExponent);
    glLightf(slot, GL_SPOT_CUTOFF, kNoCone);
    SendAttenuation(slot, light);
  }
}

}  // namespace

namespace orvex {

// Takes a slot for each qualifying light of the frame, first to last, while slots are free.
void SetUpLights(ztLightListD* list, int frame) {
  if (list == nullptr || list->first == nullptr) return;
  const Pool pool = CurrentPool();
  if (pool.controller == nullptr || pool.controller->lighting == 0) return;
  ztLightD* light = list->first;
  for (int i = 0; light != nullptr && i < list->count; ++i, light = light->next) {
    if (light->frame != frame || light->enabled != 1) continue;
    if (pool.controller->lightSlotsFree < 1) return;  // the rest stay unlit for this node
    const GLenum slot = GL_LIGHT0 + static_cast<GLenum>(pool.slots - pool.controller->lightSlotsFree);
    pool.controller->lightSlotsFree -= 1;
    glEnable(slot);
    light->lit = 1;
    SendLight(slot, light);
  }
}

// Gives back one slot from the top of the stack for each lit light of the frame.
void TearDownLights(ztLightListD* list, int frame) {
  if (list == nullptr) return;
  const Pool pool = CurrentPool();
  if (pool.controller == nullptr) return;
  ztLightD* light = list->first;
  for (int i = 0; light != nullptr && i < list->count; ++i, light = light->next) {
    if (light->frame != frame || light->lit != 1) continue;
    // A lit field the pool did not hand out (a copied record, another context) frees nothing.
    if (pool.controller->lightSlotsFree < pool.slots) {
      pool.controller->lightSlotsFree += 1;
      glDisable(GL_LIGHT0 + static_cast<GLenum>(pool.slots - pool.controller->lightSlotsFree));
    }
    light->lit = 0;
  }
}

}  // namespace orvex
