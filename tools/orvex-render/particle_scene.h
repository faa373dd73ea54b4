// particle_scene.h - the "particles" scene of orvex-render: the library's preset particle
// system (ztSetPresetParticle) in an object of its own over the default 3D scene, drawn with an
// additive blended material, and the animation that runs it before the frame is drawn.
// Particles are born dead and only the animation (ztAnimate) steps them, so the still frame
// shows the system after a warm-up of the animation.
#pragma once

#include <Orvex.h>

#include <GL/gl.h>
#include <dlfcn.h>

#include <string>

namespace orvex_render {

inline constexpr float kParticleScale = 1.5f;            // the preset's cloud (about 41 units) over the grid
inline constexpr float kParticleHeight = 100.0f;         // emitter above the grid's centre (y up)
inline constexpr float kParticleWarmUpSeconds = 1.5f;    // animation run before a still frame
inline constexpr int kParticleWarmUpSteps = 38;          // at about 25 steps a second
inline constexpr float kParticleColour[3] = {1.0f, 1.0f, 1.0f};

// True when --scene names the particles scene.
inline bool IsParticleScene(const std::string& scene) { return scene == "particles"; }

// A material with one pass that adds its colour to what is behind it.
inline ztMaterialD* NewAdditiveMaterial() {
  ztMaterialD* material = static_cast<ztMaterialD*>(ztCreateNode(ZT_TYPE_MATERIAL));
  ztOsrD* pass = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  if (material == nullptr || pass == nullptr) {
    if (pass != nullptr) ztDelete(ZT_TYPE_OSR, pass);
    return nullptr;
  }
  for (int i = 0; i < 3; ++i) pass->colors.diffuse[i] = kParticleColour[i];
  pass->blend.sourceFactor = GL_SRC_ALPHA;
  pass->blend.destinationFactor = GL_ONE;
  ztAddOsr(&material->passes, pass);
  return material;
}

// Adds the preset particle system to the first scene of the engine's world, in an object
// placed above the grid; false with a message when a record cannot be made.
inline bool AddParticleScene(ztEngineD* engine, std::string* error) {
  ztWorldD* world = engine != nullptr ? engine->world : nullptr;
  ztSceneNodeD* scene = world != nullptr ? world->scenes.first : nullptr;
  if (scene == nullptr) {
    *error = "the particles scene needs the default scene's scene node";
    return false;
  }
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));
  ztModelNodeD* model = static_cast<ztModelNodeD*>(ztCreateNode(ZT_TYPE_MODEL_NODE));
  ztTransformD* placement = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  ztMaterialD* material = NewAdditiveMaterial();
  if (object == nullptr || model == nullptr || placement == nullptr || material == nullptr) {
    if (placement != nullptr) ztDelete(ZT_TYPE_TRANSFORM, placement);
    *error = "could not create the particle system's nodes";
    return false;
  }
  placement->translation.y = kParticleHeight;
  placement->scale = {kParticleScale, kParticleScale, kParticleScale};
  object->body.transform = placement;  // owned by the object from here on
  model->body.material = material;
  ztParticleSystemD* system = ztAddParticleToModel(model, nullptr);
  if (system == nullptr || ztSetPresetParticle(system, ZT_PARTICLE_PRESET_SMOKE) != ZT_OK) {
    *error = "could not create the preset particle system";
    return false;
  }
  ztLinkNodes(object, model);
  ztLinkNodes(scene, object);
  return true;
}

// The library's animation entry point, looked up when the program starts so that this tool
// also runs against a library without one (it then shows the particles as they are made).
using AnimateFunction = void (*)(ztEngineD* engine, float timeStep);
inline AnimateFunction FindAnimate() {
  return reinterpret_cast<AnimateFunction>(dlsym(RTLD_DEFAULT, "ztAnimate"));
}

// Runs the engine's animation for seconds in equal steps; false when there is no animation.
inline bool WarmUpAnimation(ztEngineD* engine, float seconds, int steps) {
  const AnimateFunction animate = FindAnimate();
  if (animate == nullptr || steps < 1) return false;
  for (int i = 0; i < steps; ++i) animate(engine, seconds / static_cast<float>(steps));
  return true;
}

}  // namespace orvex_render
