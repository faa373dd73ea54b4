/*
 * pick_model.c - picking: three named boxes in a row, drawn in the default scene's lights and
 * materials, then ztSelection at window pixels (counted down from the top, as a mouse gives
 * them) reports the model under each, whose name the host prints.
 *
 *     pick_model [X Y]      (default: the middle of each third of the window, and a corner)
 */
#include <stdio.h>

#include "Orvex.h"

enum { kWidth = 300, kHeight = 200 };

/* A box of side 20 named name at (x, 0, 0) in the object, drawn with the material. */
static int add_box(ztObjectNodeD* object, ztMaterialD* material, const char* name, float x) {
  ztModelNodeD* model = (ztModelNodeD*)ztCreateNode(ZT_TYPE_MODEL_NODE); /* owned by the database */
  ztTransformD* place = (ztTransformD*)ztNew(ZT_TYPE_TRANSFORM);
  ztPrimitiveParamsD box;
  ztInitPrimitiveParams(&box);
  box.kind = ZT_PRIMITIVE_BOX;
  box.size.x = box.size.y = box.size.z = 20.0f;
  if (model == NULL || place == NULL || ztAddPrimitive(&model->body, &box) != ZT_OK) {
    ztDelete(ZT_TYPE_TRANSFORM, place);
    return 0;
  }
  place->translation.x = x;
  model->body.transform = place; /* the model owns its transform */
  model->body.material = material;
  ztFree(model->name);
  model->name = ztStrCopy(name); /* and its name */
  ztLinkNodes(object, model);
  return 1;
}

/* Prints the name of the model under window pixel (x, y), or "nothing". */
static void pick(int x, int y) {
  ztSelectionD selection;
  ztInitSelection(&selection);
  ztSelection(x, y, ZT_SELECT_MODEL, &selection);
  const ztModelNodeD* model = selection.model;
  printf("pixel (%d, %d): %s\n", x, y, model != NULL && model->name != NULL ? model->name : "nothing");
}

/* The default scene's lights, camera and materials without its boxes, and the three named
 * boxes, over the whole window: 1, or 0 when a record cannot be made. */
static int build_scene(ztEngineD* engine) {
  ztDefaultSceneResD scene;
  ztInitDefaultScene3DRes(&scene);
  ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
  if (ztCreateDefaultScene3D(engine, 0, 1.0f, 0, &scene) != ZT_OK ||
      !add_box(scene.object, scene.firstMaterial, "left", -30.0f) ||
      !add_box(scene.object, scene.secondMaterial, "middle", 0.0f) ||
      !add_box(scene.object, scene.firstMaterial, "right", 30.0f)) {
    return 0;
  }
  scene.viewport->x = scene.viewport->y = 0; /* the whole window, pixel for pixel */
  scene.viewport->width = kWidth;
  scene.viewport->height = kHeight;
  ztVPUpDate(scene.viewport, ZT_VP_PERCENT_FROM_PIXELS);
  const ztVector3D eye = {0.0f, 20.0f, 72.0f}, target = {0.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  scene.camera->eye = eye;
  scene.camera->target = target;
  scene.camera->up = up;
  scene.camera->fieldOfView = 45.0f; /* degrees, vertical: the row fills the width */
  ztCameraV2R(scene.camera);
  return 1;
}

int main(int argc, char** argv) {
  int x = 0, y = 0;
  char rest;
  if (argc != 1 && (argc != 3 || sscanf(argv[1], "%d%c", &x, &rest) != 1 || sscanf(argv[2], "%d%c", &y, &rest) != 1)) {
    fprintf(stderr, "usage: pick_model [X Y]  (a window pixel, whole numbers, y counted down from the top)\n");
    return 2;
  }
  int result = 0;
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ztRenderContextD* context = window != NULL ? ztCreateRenderContext(window, NULL, &result) : NULL;
  ztEngineD* engine = context != NULL ? (ztEngineD*)ztNew(ZT_TYPE_ENGINE) : NULL;
  int status = 1;
  if (engine == NULL) {
    fprintf(stderr, "pick_model: cannot create an offscreen OpenGL context (code %d)\n", result);
  } else if (!build_scene(engine)) {
    fprintf(stderr, "pick_model: cannot create the scene (out of memory)\n");
  } else {
    ztRender(engine, 0);
    ztSwapRenderContext(context, 0); /* picking clears the depth buffer: pick once the frame is shown */
    if (argc == 3) {
      pick(x, y);
    } else {
      for (int third = 0; third < 3; ++third) pick(kWidth * (2 * third + 1) / 6, kHeight / 2);
      pick(2, 2);
    }
    status = 0;
  }
  ztDelete(ZT_TYPE_ENGINE, engine);
  ztDestroyRenderContext(context);
  ztDestroyOffscreenWindow(window);
  return status;
}
