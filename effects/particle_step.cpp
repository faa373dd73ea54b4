// particle_step.cpp - one animation tick of a particle system: how many particles are born
// (bursts, continuous emission with its carried fraction), where each is born (the emitter
// shapes, including the faces of an independent-triangles mesh), and the integration of the
// living ones under damping, gravity, private forces, jitter, disc colliders and attractors,
// with the host's callbacks around each particle and the attached objects' positions. Random
// numbers come from _zt_Rand in a fixed order per particle (life, force, shape, speed), so a
// seeded generator gives the same particles on every run. Nothing is allocated here.
#include "effects/particle_step.h"

#include <cmath>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr float kRandomCentre = 0.5f;  // random numbers are centred on 0 by this offset
constexpr int kFaceCorners = 3;

// ---- Small vector helpers -----------------------------------------------------------------

ztVector3D Add(const ztVector3D& a, const ztVector3D& b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
ztVector3D Sub(const ztVector3D& a, const ztVector3D& b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
ztVector3D Scale(const ztVector3D& a, float f) { return {a.x * f, a.y * f, a.z * f}; }
float Length(const ztVector3D& a) { return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z); }

// The unit vector of a, or the zero vector when a has no usable length.
ztVector3D Unit(const ztVector3D& a) {
  const float length = Length(a);
  if (!(length > 0.0f) || !std::isfinite(length)) return {0.0f, 0.0f, 0.0f};
  return Scale(a, 1.0f / length);
}

// A random number in [-0.5, 0.5).
float Centred() { return _zt_Rand() - kRandomCentre; }
// A random number in [-1, 1).
float Signed() { return 2.0f * Centred(); }

// The vector v given in the emitter basis, in model coordinates.
ztVector3D InBasis(const ztParticleSystemD* s, const ztVector3D& v) {
  return Add(Add(Scale(s->emitterBasis[0], v.x), Scale(s->emitterBasis[1], v.y)), Scale(s->emitterBasis[2], v.z));
}

// A count from a float, held within 0 .. limit (NaN gives 0), before any conversion.
int ClampedCount(float value, int limit) {
  if (!(value > 0.0f)) return 0;
  if (value >= static_cast<float>(limit)) return limit;
  return static_cast<int>(value);
}

// ---- Emission -----------------------------------------------------------------------------

// The independent-triangles record of the mesh shape's model, or null when there is none to
// emit from (no mesh source, no model, a model of another kind, no faces).
const ztTrianglesIndepD* EmitterMesh(const ztParticleSystemD* s) {
  if (s->meshSource != 1 || s->meshModel == nullptr) return nullptr;
  const ztModelNodeD* model = s->meshModel;
  if (model->modelKind != ZT_MODEL_TRIANGLES_INDEP || model->content == nullptr) return nullptr;
  const ztTrianglesIndepD* mesh = static_cast<const ztTrianglesIndepD*>(model->content);
  if (orvex::RecordType(mesh) != ZT_TYPE_TRIANGLES_INDEP) return nullptr;
  if (mesh->faceCount < 1 || mesh->faces == nullptr || mesh->vertices == nullptr) return nullptr;
  return mesh;
}

// The face the next mesh birth uses: the next in order (wrapping), or one at random.
const ztIndepFaceD* NextMeshFace(ztParticleSystemD* s, const ztTrianglesIndepD* mesh) {
  int index;
  if ((s->behaviourFlags & ZT_PARTICLE_FACES_IN_ORDER) != 0) {
    if (s->meshFace < 0 || s->meshFace >= mesh->faceCount) s->meshFace = 0;
    index = s->meshFace++;
  } else {
    index = ClampedCount(_zt_Rand() * static_cast<float>(mesh->faceCount), mesh->faceCount - 1);
  }
  const ztIndepFaceD* face = &mesh->faces[index];
  for (unsigned corner : face->corners) {
    if (corner >= static_cast<unsigned>(mesh->vertexCount)) return nullptr;
  }
  return face;
}

// Places particle i on a random point of a mesh face, moved along the face normal; the
// direction is the face normal or the corner normals weighted by the corners' distances.
// False when the mesh gives no usable face (the particle keeps its place and velocity).
bool EmitFromMesh(ztParticleSystemD* s, int i) {
  const ztTrianglesIndepD* mesh = EmitterMesh(s);
  if (mesh == nullptr) return false;
  const ztIndepFaceD* face = NextMeshFace(s, mesh);
  if (face == nullptr) return false;
  const ztVector3D& a = mesh->vertices[face->corners[0]];
  const ztVector3D& b = mesh->vertices[face->corners[1]];
  const ztVector3D& c = mesh->vertices[face->corners[2]];
  float u = _zt_Rand();
  float v = _zt_Rand();
  if (u + v > 1.0f) {  // fold the far half of the square back onto the triangle
    u = 1.0f - u;
    v = 1.0f - v;
  }
  const ztVector3D onFace = Add(a, Add(Scale(Sub(b, a), u), Scale(Sub(c, a), v)));
  const ztVector3D normal = Unit(face->faceNormal);
  s->positions[i] = Add(onFace, Scale(normal, _zt_Rand() * s->spreadLength));
  ztVector3D direction = normal;
  if ((s->behaviourFlags & ZT_PARTICLE_CORNER_NORMALS) != 0) {
    ztVector3D sum{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < kFaceCorners; ++k) {
      const float weight = Length(Sub(onFace, mesh->vertices[face->corners[k]]));
      sum = Add(sum, Scale(face->cornerNormals[k], weight));
    }
    direction = Unit(sum);
  }
  s->velocities[i] = Scale(direction, s->speed + Signed() * s->speedJitter);
  return true;
}

// Places particle i by the emitter shape and gives it its velocity; false for a shape that
// places nothing (an unknown shape, a mesh shape without a usable mesh).
bool PlaceByShape(ztParticleSystemD* s, int i) {
  const ztVector3D& e = s->emitterPosition;
  const ztVector3D& d = s->direction;
  const ztVector3D& x = s->extent;
  const float spread = s->spreadLength;
  ztVector3D position{};
  ztVector3D along{};  // the velocity's direction when the shape gives one
  bool ownDirection = false;
  switch (s->emitterShape) {
    case ZT_PARTICLE_SHAPE_LINE:
      position = Add(e, Scale(d, _zt_Rand() * spread));
      break;
    case ZT_PARTICLE_SHAPE_ELLIPSE:
    case ZT_PARTICLE_SHAPE_RECTANGLE:
    case ZT_PARTICLE_SHAPE_AXIS_RECTANGLE: {
      const float r = _zt_Rand() * spread;
      const float u = Signed();
      const float w = Signed();
      ztVector3D local{u * x.x, 0.0f, w * x.z};
      if (s->emitterShape == ZT_PARTICLE_SHAPE_ELLIPSE) local.z *= std::sqrt(std::fmax(0.0f, 1.0f - u * u));
      if (s->emitterShape != ZT_PARTICLE_SHAPE_AXIS_RECTANGLE) local = InBasis(s, local);
      position = Add(Add(e, Scale(d, r)), local);
      break;
    }
    case ZT_PARTICLE_SHAPE_RING: {
      const float u = Signed();
      const float w = Signed();
      const ztVector3D p = InBasis(s, {u * x.x, x.y, std::sqrt(std::fmax(0.0f, 1.0f - u * u)) * w * x.z});
      position = Add(e, Scale(p, 1.0f + _zt_Rand() * spread));
      along = Unit(p);
      ownDirection = true;
      break;
    }
    case ZT_PARTICLE_SHAPE_SPHERE: {
      const float a = Centred();
      const float b = std::sqrt(1.0f - a * a) * Centred();
      const float c = std::sqrt(std::fmax(0.0f, 1.0f - a * a - b * b)) * Centred();
      const ztVector3D n = Unit({a, b, c});
      const ztVector3D v{n.x * x.x, n.y * x.y, n.z * x.z};
      position = Add(e, Scale(v, 1.0f + _zt_Rand() * spread));
      along = Unit(v);
      ownDirection = true;
      break;
    }
    case ZT_PARTICLE_SHAPE_MESH:
      return EmitFromMesh(s, i);
    case ZT_PARTICLE_SHAPE_BOX: {
      const float u = Signed();
      const float v = Signed();
      const float w = Signed();
      position = Add(e, {u * x.x, v * x.y, w * x.z});
      break;
    }
    case ZT_PARTICLE_SHAPE_SCATTER: {
      const float a = _zt_Rand();
      const float b = std::sqrt(std::fmax(0.0f, 1.0f - a * a)) * _zt_Rand();
      const float c = std::sqrt(std::fmax(0.0f, 1.0f - a * a - b * b)) * _zt_Rand();
      const float sa = _zt_Rand() < kRandomCentre ? -1.0f : 1.0f;
      const float sb = _zt_Rand() < kRandomCentre ? -1.0f : 1.0f;
      const float sc = _zt_Rand() < kRandomCentre ? -1.0f : 1.0f;
      position = Add(e, {sa * a * x.x, sb * b * x.y, sc * c * x.z});
      break;
    }
    default:
      return false;
  }
  const float speed = s->speed + Signed() * s->speedJitter;
  s->positions[i] = position;
  s->velocities[i] = ownDirection ? Scale(along, speed) : Scale(d, speed);
  return true;
}

// Gives particle i (a dead slot) a new life, its private force and, by the shape, its place
// and velocity; its previous position starts where it is born.
void Emit(ztParticleSystemD* s, int i) {
  s->lives[i] = s->lifetime - _zt_Rand() * s->lifetimeVariation;
  const ztVector3D& amplitude = s->randomForce;
  const float fx = Signed();
  const float fy = Signed();
  const float fz = Signed();
  s->forces[i] = {fx * amplitude.x, fy * amplitude.y, fz * amplitude.z};
  if (PlaceByShape(s, i)) s->previousPositions[i] = s->positions[i];
}

// Particles to emit this step: a burst fills every slot when its clock passes the period
// (or on the first step), continuous emission spreads the active count over the period and
// carries the fraction. A period of 0 or less emits into every dead slot each step.
int EmissionCount(ztParticleSystemD* s, int active, float dt) {
  int e = 0;
  if ((s->behaviourFlags & ZT_PARTICLE_BURST) != 0) {
    if (s->burstClock > s->period || s->burstClock == 0.0f) {
      e = active;
      s->burstClock = 0.0f;
    }
    s->burstClock += dt;
  }
  if ((s->behaviourFlags & ZT_PARTICLE_CONTINUOUS) != 0) {
    if (!(s->period > 0.0f)) {
      e = active;
    } else {
      s->emissionAccumulator += static_cast<float>(active) * dt / s->period;
      if (!std::isfinite(s->emissionAccumulator)) s->emissionAccumulator = 0.0f;
      if (s->emissionAccumulator > 1.0f) {
        e = ClampedCount(s->emissionOffset + s->emissionAccumulator, active);
        s->emissionAccumulator -= std::floor(s->emissionAccumulator);
      }
    }
  }
  return s->state == ZT_PARTICLE_FINISHING ? 0 : e;
}

// ---- Integration --------------------------------------------------------------------------

// A disc collider turns a particle that crossed its height downwards within its radius.
void Collide(const ztParticleColliderD& c, const ztVector3D& previous, ztVector3D* position, ztVector3D* velocity) {
  if (c.kind != ZT_COLLIDER_DISC) return;
  if (!(previous.y >= c.center.y && position->y <= c.center.y)) return;
  const float dx = previous.x - c.center.x;
  const float dz = previous.z - c.center.z;
  if (dx * dx + dz * dz > c.radius * c.radius) return;
  const float divisor = c.bounceDivisor != 0.0f ? c.bounceDivisor : 1.0f;
  position->y = c.center.y;
  velocity->y = -(velocity->y / divisor);
}

// An attractor's zone changes the velocity of a particle within its outer radius.
void Attract(const ztParticleAttractorD& a, const ztVector3D& position, ztVector3D* velocity) {
  ztVector3D toward = Sub(position, a.position);
  const float s = Length(toward);
  if (!(s <= a.outerRadius) || s <= 0.0f) return;
  toward = Scale(toward, 1.0f / s);
  const bool outer = s > a.innerRadius;
  const float span = outer ? a.outerRadius - a.innerRadius : a.innerRadius;
  if (span == 0.0f) return;
  const float t = outer ? (s - a.innerRadius) / span : s / span;
  const float fa = outer ? a.outerFalloffA : a.innerFalloffA;
  const float fb = outer ? a.outerFalloffB : a.innerFalloffB;
  const float w = 1.0f / ((1.0f - t) * fa + fb);
  if (!std::isfinite(w)) return;
  const int mode = outer ? a.outerMode : a.innerMode;
  const float factor = outer ? a.outerFactor : a.innerFactor;
  const float strength = outer ? a.outerStrength : a.innerStrength;
  if (mode == ZT_ATTRACTOR_PULL) {
    *velocity = Scale(Add(*velocity, Scale(toward, strength * w)), factor);
  } else if (mode == ZT_ATTRACTOR_SCALE) {
    *velocity = Scale(*velocity, factor * w);
  }
}

// The built-in integration of a living particle: a move by its velocity, damping, the
// constant forces, jitter while young, then the colliders and the attractors.
void Integrate(ztParticleSystemD* s, int i, float dt) {
  // Worked on in locals and stored once: stores through the arrays could otherwise alias the
  // system's own fields and make every term be read again.
  const ztVector3D previous = s->positions[i];
  ztVector3D p = Add(previous, Scale(s->velocities[i], dt));
  ztVector3D v = Add(Scale(s->velocities[i], s->damping), Add(s->forces[i], s->gravity));
  if (s->lifetime - s->lives[i] < s->jitterTime) {
    const float jx = Signed();
    const float jy = Signed();
    const float jz = Signed();
    v = Add(v, {jx * s->jitter.x, jy * s->jitter.y, jz * s->jitter.z});
  }
  if (s->colliders != nullptr) {
    for (int k = 0; k < s->colliderCount; ++k) Collide(s->colliders[k], previous, &p, &v);
  }
  if (s->attractors != nullptr) {
    for (int k = 0; k < s->attractorCount; ++k) Attract(s->attractors[k], p, &v);
  }
  s->previousPositions[i] = previous;
  s->positions[i] = p;
  s->velocities[i] = v;
}

// Copies the positions of living particles to the attached slots' position pointers.
void PlaceAttached(ztParticleSystemD* s, int active) {
  if ((s->drawFlags & ZT_PARTICLE_DRAW_OBJECTS) == 0 || s->attachedCount < 1) return;
  if (s->attachedPositions == nullptr) return;
  for (int i = 0; i < active; ++i) {
    if (!(s->lives[i] > 0.0f)) continue;
    const int k = orvex::AttachedSlot(i, s->attachedCount, active);
    if (s->beforeAttach != nullptr) s->beforeAttach(s, i, k);
    if (s->attachedPositions[k] != nullptr) *s->attachedPositions[k] = s->positions[i];
    if (s->afterAttach != nullptr) s->afterAttach(s, i, k);
  }
}

// True when the system's particle arrays are there.
bool HasParticleArrays(const ztParticleSystemD* s) {
  return s->positions != nullptr && s->previousPositions != nullptr && s->forces != nullptr &&
         s->velocities != nullptr && s->lives != nullptr;
}

}  // namespace

namespace orvex {

// The slot of particle i among slots spread evenly over the active particles.
int AttachedSlot(int particle, int slots, int active) {
  if (slots < 1 || active < 1 || particle < 0) return 0;
  const long long k = static_cast<long long>(particle) * slots / active;
  return k >= slots ? slots - 1 : static_cast<int>(k);
}

// The active count within the arrays the system holds (0 without them).
int UsableParticleCount(const ztParticleSystemD* s) {
  if (s == nullptr || !HasParticleArrays(s)) return 0;
  const int n = s->activeCount < s->capacity ? s->activeCount : s->capacity;
  return n > 0 ? n : 0;
}

// Emits into dead slots, integrates the living particles and settles the state.
void StepParticleSystem(ztParticleSystemD* s, float dt) {
  if (s == nullptr) return;
  s->lastStepTime = dt;
  s->totalTime += dt;
  const int active = UsableParticleCount(s);
  if (s->state == ZT_PARTICLE_STOPPED || active < 1) return;
  if (s->state == ZT_PARTICLE_TIMED) {
    s->timedClock += dt;
    if (s->timedClock >= s->lifetime) {
      s->timedClock = 0.0f;
      s->state = ZT_PARTICLE_FINISHING;
    }
  }
  int toEmit = EmissionCount(s, active, dt);
  const int emitTotal = toEmit;
  const ztVector3D kept = s->emitterPosition;
  s->stepEmitterPosition = kept;
  s->emitterPositionCopy = kept;
  const bool spread = (s->behaviourFlags & ZT_PARTICLE_SPREAD_ALONG_PATH) != 0;
  int alive = 0;
  for (int i = 0; i < active; ++i) {
    if (s->beforeUpdate != nullptr) s->beforeUpdate(s, i);
    s->lives[i] -= dt;
    if (s->lives[i] <= 0.0f && toEmit > 0) {
      if (spread) {
        const float f = static_cast<float>(emitTotal - toEmit) / static_cast<float>(emitTotal);
        s->emitterPosition = Add(Scale(kept, 1.0f - f), Scale(s->previousEmitterPosition, f));
      }
      Emit(s, i);
      --toEmit;
    }
    if (s->lives[i] > 0.0f) {
      ++alive;
      if (s->beforeIntegrate != nullptr) s->beforeIntegrate(s, i);
      if (s->integrate != nullptr) {
        s->integrate(s, i);
      } else {
        Integrate(s, i, dt);
      }
    }
    if (s->afterUpdate != nullptr) s->afterUpdate(s, i);
  }
  // The births were spread along the path; the emitter itself stays where the host put it.
  s->emitterPosition = kept;
  PlaceAttached(s, active);
  if (s->state == ZT_PARTICLE_FINISHING && alive == 0) s->state = ZT_PARTICLE_STOPPED;
  s->previousEmitterPosition = kept;
}

}  // namespace orvex
