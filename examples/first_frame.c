/*
 * first_frame.c - the smallest C host that draws: an offscreen window (no display needed), a
 * rendering context made through the C context functions, an engine instance with the default
 * 3D scene (a grid of boxes in two materials, two lights, a camera), one frame drawn, read
 * back with ztScreenShoot and saved with ztSaveImageFile.
 *
 *     first_frame [OUTPUT.png]      (default first_frame.png)
 */
#include <stdio.h>

#include "Orvex.h"

enum { kWidth = 320, kHeight = 240 };

/* Builds the default scene in the current engine instance, draws one frame of it and saves
 * the frame: 0, or 1 with a message. */
static int draw_frame(ztEngineD* engine, ztRenderContextD* context, const char* output) {
  ztDefaultSceneResD scene;
  ztInitDefaultScene3DRes(&scene);
  ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
  if (ztCreateDefaultScene3D(engine, 2, 2.0f, 0, &scene) != ZT_OK) {
    fprintf(stderr, "first_frame: cannot create the default scene (out of memory)\n");
    return 1;
  }
  /* The viewport covers the whole window, pixel for pixel. */
  scene.viewport->x = 0;
  scene.viewport->y = 0;
  scene.viewport->width = kWidth;
  scene.viewport->height = kHeight;
  ztVPUpDate(scene.viewport, ZT_VP_PERCENT_FROM_PIXELS);

  /* The 27 boxes span -25 to 25 on each axis: look at their centre from the front, the right and above. */
  const ztVector3D eye = {38.0f, 30.0f, 47.0f}, target = {0.0f, 0.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  scene.camera->eye = eye;
  scene.camera->target = target;
  scene.camera->up = up;
  ztCameraV2R(scene.camera);

  ztRender(engine, 0);
  ztSwapRenderContext(context, 0);
  /* The frame is read back as RGBA over a transparent background: saved opaque. */
  ztImageD* frame = ztScreenShoot();
  const int saved = frame != NULL && ztConvertImage(frame, ZT_IMAGE_FORMAT_RGB) == ZT_OK
                        ? ztSaveImageFile(output, frame, NULL)
                        : ZT_ERR_INVALID_ARG;
  ztDelete(ZT_TYPE_IMAGE, frame);
  if (saved != ZT_OK) {
    fprintf(stderr, "first_frame: cannot write %s: check that its folder exists and is writable\n", output);
    return 1;
  }
  printf("%s\n", output);
  return 0;
}

int main(int argc, char** argv) {
  const char* output = argc > 1 ? argv[1] : "first_frame.png";
  int result = 0;
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ztRenderContextD* context = window != NULL ? ztCreateRenderContext(window, NULL, &result) : NULL;
  if (context == NULL) {
    fprintf(stderr, "first_frame: cannot create an offscreen OpenGL context (code %d): is Mesa's EGL installed?\n",
            result);
    ztDestroyOffscreenWindow(window);
    return 1;
  }
  /* The engine instance owns everything the scene is made of; it is the current one from now on. */
  ztEngineD* engine = (ztEngineD*)ztNew(ZT_TYPE_ENGINE);
  int status = 1;
  if (engine == NULL) fprintf(stderr, "first_frame: cannot create an engine instance (out of memory)\n");
  else status = draw_frame(engine, context, output);
  ztDelete(ZT_TYPE_ENGINE, engine);
  ztDestroyRenderContext(context);
  ztDestroyOffscreenWindow(window);
  return status;
}
