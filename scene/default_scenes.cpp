// default_scenes.cpp - ready-made worlds for hosts that do not assemble a scene themselves: an
// empty world (scene node, camera, two lights, viewport, each suppressible by a flag), the
// default 3D scene (the empty world plus an object node, two materials and a cube grid of
// boxes, with the camera placed on the result) and the default 2D scene (world, scene and
// viewport only). Every node enters the engine instance's resource database, which owns it;
// the links between the nodes own nothing. Relies on the object model, the database, the
// links, the primitives, the hierarchy bounding and the camera placement.
#include "core/core.h"
#include "geometry/geometry.h"

#include <cstring>

namespace {

// ---- Constants ----------------------------------------------------------------------------

constexpr float kCameraEyeZ = 100.0f;         // eye z and real eye z of the new camera
constexpr float kCameraFieldOfView = 90.0f;   // vertical field of view of the new camera, degrees
constexpr unsigned kCameraLimitFlags = 0u;    // the new camera moves without limits

constexpr float kLightOpaque = 1.0f;          // alpha of every light colour
constexpr ztVector3D kFirstLightPosition = {-350.0f, 350.0f, 350.0f};
constexpr float kFirstLightDiffuse = 0.6f;
constexpr float kFirstLightAmbient = 0.2f;
constexpr ztVector3D kSecondLightPosition = {300.0f, -300.0f, 0.0f};
constexpr float kSecondLightDiffuse = 0.4f;
constexpr float kSecondLightAmbient = 0.1f;
constexpr float kLightSpecular = 0.9f;        // specular grey of both lights

constexpr int kViewportFromPercent = ZT_VP_PIXELS_FROM_PERCENT;  // the viewport fills the window

constexpr float kMinimumSpacing = 0.1f;       // smaller spacings are raised to this
constexpr float kGridUnit = 10.0f;            // one grid step per unit of spacing, one box side
constexpr float kBoxSide = 10.0f;             // side of every grid box
constexpr int kBoxTessellation = 20;          // carried in the box parameters (a box does not read it)
constexpr unsigned kDefaultFrontFlags = 0x128u;  // a new pass's front flags: front side drawn
constexpr unsigned kBlueFrontFlags = kDefaultFrontFlags | ZT_PASS_TWO_SIDED;  // culling off, two-sided lighting
constexpr unsigned kGLOne = 1u;               // GL_ONE: the blue pass adds its colour

// ---- Helpers ------------------------------------------------------------------------------

// A new record of a type entered in the instance's database; null when it cannot be made or
// entered (a record that no database holds would be owned by nobody, so it is deleted).
void* CreateNodeIn(ztEngineD* engine, int type) {
  void* node = ztNew(type);
  if (node == nullptr) return nullptr;
  if (ztAddResource(engine->database, node) != ZT_OK) {
    ztDelete(type, node);
    return nullptr;
  }
  return node;
}

// Gives a new world the default material of the instance that holds it. A world takes the
// current instance's material when it is made; when the instance is not the current one that
// material belongs to another database, which may be deleted first.
void UseDefaultMaterialOf(ztEngineD* engine, ztWorldD* world) {
  ztMaterialD* material = orvex::DefaultMaterial(engine);
  if (material != nullptr) world->material = material;
}

// Writes an opaque grey into a colour of four floats.
void SetGrey(float* colour, float grey) {
  colour[0] = grey;
  colour[1] = grey;
  colour[2] = grey;
  colour[3] = kLightOpaque;
}

// Sets up one of the two default point lights.
void SetUpLight(ztLightD* light, ztVector3D position, float diffuse, float ambient, bool eyeFrame) {
  light->position = position;
  light->kind = ZT_LIGHT_POINT;
  light->enabled = 1;
  light->frame = eyeFrame ? ZT_LIGHT_FRAME_EYE : ZT_LIGHT_FRAME_OWNER;
  SetGrey(light->colors.diffuse, diffuse);
  SetGrey(light->colors.ambient, ambient);
  SetGrey(light->colors.specular, kLightSpecular);
}

// Creates a light linked under the world; null when it cannot be created.
ztLightD* CreateLight(ztEngineD* engine, ztWorldD* world, ztVector3D position, float diffuse, float ambient,
                      bool eyeFrame) {
  ztLightD* light = static_cast<ztLightD*>(CreateNodeIn(engine, ZT_TYPE_LIGHT));
  if (light == nullptr) return nullptr;
  ztLinkNodes(world, light);
  SetUpLight(light, position, diffuse, ambient, eyeFrame);
  return light;
}

// Creates the camera linked under the world as its active camera; null when it cannot be made.
ztCameraD* CreateCamera(ztEngineD* engine, ztWorldD* world) {
  ztCameraD* camera = static_cast<ztCameraD*>(CreateNodeIn(engine, ZT_TYPE_CAMERA));
  if (camera == nullptr) return nullptr;
  ztLinkNodes(world, camera);
  camera->eye.z = kCameraEyeZ;
  camera->realEye.z = kCameraEyeZ;
  camera->navigationMode = ZT_NAV_EXAMINE;
  camera->limitFlags = kCameraLimitFlags;
  camera->fieldOfView = kCameraFieldOfView;
  ztSetActiveCamera(&world->cameras, camera);
  return camera;
}

// The colours, front flags and blend factors of a default material's one pass.
struct DefaultPass {
  float diffuse[4];
  float specular[4];
  unsigned frontFlags;
  unsigned blendFactor;  // source and destination factor; 0 keeps blending off
};

// The first material: blue, no specular, drawn two-sided and added onto what lies behind.
constexpr DefaultPass kBluePass = {{0.3f, 0.3f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 1.0f}, kBlueFrontFlags, kGLOne};
// The second material: white diffuse and specular, a new pass's flags, no blending.
constexpr DefaultPass kWhitePass = {{1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, kDefaultFrontFlags, 0u};

// A material in the database with one pass set up as given; null when the material cannot be
// made. When the pass cannot be made the material stays in the database without one.
ztMaterialD* CreateDefaultMaterial(ztEngineD* engine, const DefaultPass& look) {
  ztMaterialD* material = static_cast<ztMaterialD*>(CreateNodeIn(engine, ZT_TYPE_MATERIAL));
  if (material == nullptr) return nullptr;
  ztOsrD* pass = static_cast<ztOsrD*>(ztNew(ZT_TYPE_OSR));
  if (pass == nullptr) return material;
  ztAddOsr(&material->passes, pass);
  std::memcpy(pass->colors.diffuse, look.diffuse, sizeof look.diffuse);
  std::memcpy(pass->colors.specular, look.specular, sizeof look.specular);
  pass->frontFlags = look.frontFlags;
  pass->blend.sourceFactor = look.blendFactor;
  pass->blend.destinationFactor = look.blendFactor;
  return material;
}

// Creates one grid box at (x, y, z) under the object: model node, material, transform and box
// geometry. False when the model node cannot be created.
bool CreateGridBox(ztEngineD* engine, ztObjectNodeD* object, ztMaterialD* material, float x, float y, float z) {
  ztModelNodeD* model = static_cast<ztModelNodeD*>(CreateNodeIn(engine, ZT_TYPE_MODEL_NODE));
  if (model == nullptr) return false;
  ztLinkNodes(object, model);
  model->body.material = material;
  ztTransformD* transform = static_cast<ztTransformD*>(ztNew(ZT_TYPE_TRANSFORM));
  if (transform != nullptr) {
    transform->translation = ztVector3D{x, y, z};
    model->body.transform = transform;  // the model owns its transform
  }
  ztPrimitiveParamsD box;
  ztInitPrimitiveParams(&box);
  box.kind = ZT_PRIMITIVE_BOX;
  box.centre = ztVector3D{0.0f, 0.0f, 0.0f};
  box.size = ztVector3D{kBoxSide, kBoxSide, kBoxSide};
  box.tessellation = kBoxTessellation;
  box.withTexCoords = 1;
  orvex::AddPrimitive(model, &box);
  return true;
}

// The next grid coordinate after value, or false when adding the step no longer moves it (a
// step too small for the coordinate's magnitude would otherwise never reach the end).
bool Advance(float* value, float step) {
  const float next = *value + step;
  if (!(next > *value)) return false;
  *value = next;
  return true;
}

// Fills the object with the cube grid of boxes from lo to hi on every axis, x outermost and z
// innermost, alternating the two materials. ZT_OK, or -120 when a model cannot be created.
int CreateGrid(ztEngineD* engine, ztObjectNodeD* object, int n, float step, ztMaterialD* even, ztMaterialD* odd) {
  const float lo = static_cast<float>(-n) * kGridUnit;
  const float hi = static_cast<float>(n) * kGridUnit;
  if (hi < lo || n == 0) return ZT_OK;
  long count = 0;
  for (float x = lo; x <= hi;) {
    for (float y = lo; y <= hi;) {
      for (float z = lo; z <= hi;) {
        ztMaterialD* material = count % 2 == 0 ? even : odd;
        if (!CreateGridBox(engine, object, material, x, y, z)) return ztReturnError(ZT_ERR_ALLOC);
        count += 1;
        if (!Advance(&z, step)) break;
      }
      if (!Advance(&y, step)) break;
    }
    if (!Advance(&x, step)) break;
  }
  return ZT_OK;
}

}  // namespace

// ---- Exported functions -------------------------------------------------------------------

// Sets all nine fields to null.
ZT_API void ztInitDefaultScene3DRes(ztDefaultSceneResD* r) {
  if (r == nullptr) return;
  *r = ztDefaultSceneResD{};
}

// Builds a world with the default content that the flags do not suppress.
ZT_API int ztCreateEmptyWorld(ztEngineD* engine, uint8_t flags, ztDefaultSceneResD* r) {
  if (engine == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  ztDefaultSceneResD made{};
  ztInitDefaultScene3DRes(r);
  ztWorldD* world = engine->world;
  if ((flags & ZT_EMPTY_WORLD_KEEP_WORLD) == 0) {
    world = static_cast<ztWorldD*>(CreateNodeIn(engine, ZT_TYPE_WORLD));
    if (world != nullptr) {
      engine->world = world;
      UseDefaultMaterialOf(engine, world);
    }
  }
  if (world == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  made.world = world;
  int result = ZT_OK;
  if ((flags & ZT_EMPTY_WORLD_NO_SCENE) == 0) {
    made.scene = static_cast<ztSceneNodeD*>(CreateNodeIn(engine, ZT_TYPE_SCENE_NODE));
    if (made.scene != nullptr) {
      ztLinkNodes(world, made.scene);
    } else {
      result = ztReturnError(ZT_ERR_ALLOC);
    }
  }
  if (result == ZT_OK && (flags & ZT_EMPTY_WORLD_NO_CAMERA) == 0) {
    made.camera = CreateCamera(engine, world);
    if (made.camera == nullptr) result = ztReturnError(ZT_ERR_ALLOC);
  }
  if (result == ZT_OK && (flags & ZT_EMPTY_WORLD_NO_FIRST_LIGHT) == 0) {
    made.firstLight = CreateLight(engine, world, kFirstLightPosition, kFirstLightDiffuse, kFirstLightAmbient,
                                  (flags & ZT_EMPTY_WORLD_FIRST_LIGHT_EYE) != 0);
    if (made.firstLight == nullptr) result = ztReturnError(ZT_ERR_ALLOC);
  }
  if (result == ZT_OK && (flags & ZT_EMPTY_WORLD_NO_SECOND_LIGHT) == 0) {
    made.secondLight = CreateLight(engine, world, kSecondLightPosition, kSecondLightDiffuse, kSecondLightAmbient,
                                   (flags & ZT_EMPTY_WORLD_SECOND_LIGHT_EYE) != 0);
    if (made.secondLight == nullptr) result = ztReturnError(ZT_ERR_ALLOC);
  }
  if (result == ZT_OK && (flags & ZT_EMPTY_WORLD_NO_VIEWPORT) == 0) {
    made.viewport = static_cast<ztViewPortD*>(CreateNodeIn(engine, ZT_TYPE_VIEWPORT));
    if (made.viewport != nullptr) {
      made.viewport->camera = made.camera;
      made.viewport->scene = made.scene;
      ztVPAdd(&engine->viewports, made.viewport, kViewportFromPercent);
    } else {
      result = ztReturnError(ZT_ERR_ALLOC);
    }
  }
  // What was made stays in the database and is reported, also after a failure.
  if (r != nullptr) *r = made;
  return result;
}

// Builds the empty world, an object node, two materials and the cube grid of boxes, and
// places the camera on the result.
ZT_API int ztCreateDefaultScene3D(ztEngineD* engine, int n, float spacing, int flags, ztDefaultSceneResD* r) {
  if (engine == nullptr) return ztReturnError(ZT_ERR_INVALID_ARG);
  if (spacing < kMinimumSpacing) spacing = kMinimumSpacing;
  if (ztCreateEmptyWorld(engine, static_cast<uint8_t>(flags), r) < 0) return ztReturnError(ZT_ERR_ALLOC);
  ztWorldD* world = engine->world;
  ztSceneNodeD* scene = r != nullptr ? r->scene : world->scenes.first;
  ztObjectNodeD* object = static_cast<ztObjectNodeD*>(CreateNodeIn(engine, ZT_TYPE_OBJECT_NODE));
  if (object == nullptr) return ztReturnError(ZT_ERR_ALLOC);
  if (scene != nullptr) ztLinkNodes(scene, object);
  ztMaterialD* first = CreateDefaultMaterial(engine, kBluePass);
  ztMaterialD* second = CreateDefaultMaterial(engine, kWhitePass);
  if (r != nullptr) {
    r->object = object;
    r->firstMaterial = first;
    r->secondMaterial = second;
  }
  int result = CreateGrid(engine, object, n, spacing * kGridUnit, first, second);
  if (result != ZT_OK) return result;
  ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
  ztPlaceCameraFromBCube(world->cameras.first, &world->bounds);
  return ZT_OK;
}

// Builds a world with a scene node and a viewport only.
ZT_API int ztCreateDefaultScene2D(ztEngineD* engine) {
  if (ztCreateEmptyWorld(engine, ZT_DEFAULT_SCENE_2D_FLAGS, nullptr) != ZT_OK) {
    return ztReturnError(ZT_ERR_INVALID_ARG);
  }
  return ZT_OK;
}
