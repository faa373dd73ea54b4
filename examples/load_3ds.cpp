// load_3ds.cpp - a C++ host that shows a 3DS scene: the rendering context class CZentraOgl on
// an offscreen window, an empty world with two lights that move with the camera, the file's
// models loaded under an object node of the world's scene, normals and bounds computed, the
// camera moved back until every model is in view, one frame saved as a PNG.
//
//     load_3ds SCENE.3ds [OUTPUT.png]      (default load_3ds.png)
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Orvex.h"

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 240;

// Loads the file under a new object node of the world's scene; the node, or null with a message.
ztObjectNodeD* LoadScene(ztEngineD* engine, const char* path, ztDefaultSceneResD* world) {
  if (ztCreateEmptyWorld(engine, ZT_EMPTY_WORLD_FIRST_LIGHT_EYE | ZT_EMPTY_WORLD_SECOND_LIGHT_EYE, world) != ZT_OK) {
    std::fprintf(stderr, "load_3ds: cannot create a world (out of memory)\n");
    return nullptr;
  }
  auto* object = static_cast<ztObjectNodeD*>(ztCreateNode(ZT_TYPE_OBJECT_NODE));  // owned by the database
  ztStreamD* stream = ztStreamOpenFile(ZT_STREAM_READ, path);
  if (object == nullptr || stream == nullptr) {
    std::fprintf(stderr, "load_3ds: cannot open %s: check the path\n", path);
    return nullptr;
  }
  ztLinkNodes(world->scene, object);
  const int loaded = ztLoadS(stream, object, 0);
  ztStreamClose(stream);
  if (loaded != ZT_OK) {
    std::fprintf(stderr, "load_3ds: %s is not a 3DS scene (code %d)\n", path, loaded);
    return nullptr;
  }
  ztComputeVertexNormalObjectNode(object);  // a 3DS file stores no normals
  ztComputeBoundingWorld(world->world, ZT_BOUNDING_ALL);
  return object;
}

// Points the camera at the centre of the models' box from the front, the right and above (3DS
// scenes are z-up), far enough back for the sphere around the box to fit the view.
void FrameModels(ztCameraD* camera, const ztObjectNodeD* object) {
  float low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
  for (const ztModelNodeD* model = object->models.first; model != nullptr; model = model->next) {
    const ztVector3D at = model->body.transform ? model->body.transform->translation : ztVector3D{0, 0, 0};
    const float offset[3] = {at.x, at.y, at.z};
    const float lo[3] = {model->body.bounds.min.x, model->body.bounds.min.y, model->body.bounds.min.z};
    const float hi[3] = {model->body.bounds.max.x, model->body.bounds.max.y, model->body.bounds.max.z};
    for (int i = 0; i < 3; ++i) {
      low[i] = std::min(low[i], lo[i] + offset[i]);
      high[i] = std::max(high[i], hi[i] + offset[i]);
    }
  }
  if (!(low[0] <= high[0])) return;  // no model: the camera stays where the world put it
  const ztVector3D centre = {(low[0] + high[0]) / 2, (low[1] + high[1]) / 2, (low[2] + high[2]) / 2};
  const float radius = std::max(std::hypot(high[0] - low[0], high[1] - low[1], high[2] - low[2]) / 2, 1e-3f);
  const float halfView = camera->fieldOfView * 0.5f * 0.017453292f;  // the vertical side is the narrower one
  const float distance = radius / std::sin(halfView) * 1.05f;
  const float direction[3] = {0.56f, -0.62f, 0.55f};  // unit vector from the centre towards the eye
  camera->target = centre;
  camera->eye = {centre.x + direction[0] * distance, centre.y + direction[1] * distance,
                 centre.z + direction[2] * distance};
  camera->up = {0.0f, 0.0f, 1.0f};
  camera->nearDistance = std::max(distance - radius, distance * 0.001f) * 0.5f;
  camera->farDistance = (distance + radius) * 2.0f;
  ztCameraV2R(camera);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc > 3) {
    std::fprintf(stderr, "usage: load_3ds SCENE.3ds [OUTPUT.png]\n");
    return 2;
  }
  const char* output = argc > 2 ? argv[2] : "load_3ds.png";
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  int status = 1;
  {
    CZentraOgl context;  // released before the window goes
    const int created = window != nullptr ? context.CreateContext(window, nullptr) : 0;
    auto* engine = created == ZT_CONTEXT_ACCELERATED || created == ZT_CONTEXT_NOT_ACCELERATED
                       ? static_cast<ztEngineD*>(ztNew(ZT_TYPE_ENGINE))
                       : nullptr;
    ztDefaultSceneResD world;
    ztInitDefaultScene3DRes(&world);
    ztObjectNodeD* object = nullptr;
    if (engine == nullptr) {
      std::fprintf(stderr, "load_3ds: cannot create an offscreen OpenGL context (code %d)\n", created);
    } else {
      ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
      object = LoadScene(engine, argv[1], &world);
    }
    if (object != nullptr) {
      world.viewport->x = world.viewport->y = 0;  // the whole window, pixel for pixel
      world.viewport->width = kWidth;
      world.viewport->height = kHeight;
      ztVPUpDate(world.viewport, ZT_VP_PERCENT_FROM_PIXELS);
      FrameModels(world.camera, object);
      ztRender(engine, 0);
      context.SwapBuffer(0);
      ztImageD* frame = ztScreenShoot();
      if (frame != nullptr && ztConvertImage(frame, ZT_IMAGE_FORMAT_RGB) == ZT_OK &&  // opaque
          ztSaveImageFile(output, frame, nullptr) == ZT_OK) {
        std::printf("%s\n", output);
        status = 0;
      } else {
        std::fprintf(stderr, "load_3ds: cannot write %s: check that its folder exists and is writable\n", output);
      }
      ztDelete(ZT_TYPE_IMAGE, frame);
    }
    ztDelete(ZT_TYPE_ENGINE, engine);
  }
  ztDestroyOffscreenWindow(window);
  return status;
}
