/*
 * overlay_text.c - a 2D overlay over a 3D frame: the default scene drawn, then a 2D view
 * (ztOpenView2D: one unit a pixel, origin bottom left) with a banner along the top
 * and text written in it with a bitmap font made from the glyph sheet the library ships
 * (ztCreateSystemFont with no file), then the frame saved as a PNG.
 *
 *     overlay_text [OUTPUT.png] [TEXT]      (default overlay_text.png, "Orvex overlay")
 */
#include <stdio.h>

#include "Orvex.h"

enum { kWidth = 320, kHeight = 240, kGlyph = 24, kBanner = 40 };

/* Draws the banner and the text in a 2D view over what is on screen. */
static void draw_overlay(ztFont2DD* font, const char* text) {
  static const float kWhite[4] = {1.0f, 1.0f, 1.0f, 1.0f};
  uint8_t state[3];
  ztOpenView2D(state);
  ztSetColor4f(0.1f, 0.2f, 0.5f, 1.0f);
  ztBeginDrawQuad();
  ztDrawQuad2D(0, kHeight - kBanner, kWidth, kBanner, 0.0f);
  ztEndDraw();
  ztWriteFont2D(text, kWidth / 2, kHeight - kBanner / 2, kWhite, 1, font); /* centred on the point */
  ztCloseView2D(state);
}

/* The default scene over the whole window, seen from the front, the right and above, the
 * camera aimed a little low to leave room for the banner: 1, or 0 when it cannot be made. */
static int build_scene(ztEngineD* engine) {
  ztDefaultSceneResD scene;
  ztInitDefaultScene3DRes(&scene);
  ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
  if (ztCreateDefaultScene3D(engine, 2, 2.0f, 0, &scene) != ZT_OK) return 0;
  scene.viewport->x = scene.viewport->y = 0;
  scene.viewport->width = kWidth;
  scene.viewport->height = kHeight;
  ztVPUpDate(scene.viewport, ZT_VP_PERCENT_FROM_PIXELS);
  const ztVector3D eye = {42.0f, 33.0f, 52.0f}, target = {0.0f, 5.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  scene.camera->eye = eye;
  scene.camera->target = target;
  scene.camera->up = up;
  ztCameraV2R(scene.camera);
  return 1;
}

int main(int argc, char** argv) {
  const char* output = argc > 1 ? argv[1] : "overlay_text.png";
  const char* text = argc > 2 ? argv[2] : "Orvex overlay";
  int result = 0;
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ztRenderContextD* context = window != NULL ? ztCreateRenderContext(window, NULL, &result) : NULL;
  ztEngineD* engine = context != NULL ? (ztEngineD*)ztNew(ZT_TYPE_ENGINE) : NULL;
  /* Glyphs of kGlyph pixels, set closer than their cells, which leave room round each glyph. */
  const int font = context != NULL ? ztCreateSystemFont(context, NULL, kGlyph, kGlyph, -kGlyph * 3 / 8) : -1;
  int status = 1;
  if (engine == NULL) {
    fprintf(stderr, "overlay_text: cannot create an offscreen OpenGL context (code %d)\n", result);
  } else if (font < 0) {
    fprintf(stderr, "overlay_text: cannot load the library's glyph sheet: reinstall Orvex, or name a sheet made "
                    "by orvex-fontsheet in ORVEX_FONT_SHEET\n");
  } else if (!build_scene(engine)) {
    fprintf(stderr, "overlay_text: cannot create the default scene (out of memory)\n");
  } else {
    ztRender(engine, 0);
    draw_overlay(ztGetSystemFont(context, font), text);
    ztSwapRenderContext(context, 0);
    ztImageD* frame = ztScreenShoot();
    if (frame != NULL && ztConvertImage(frame, ZT_IMAGE_FORMAT_RGB) == ZT_OK &&
        ztSaveImageFile(output, frame, NULL) == ZT_OK) {
      printf("%s\n", output);
      status = 0;
    } else {
      fprintf(stderr, "overlay_text: cannot write %s: check that its folder exists and is writable\n", output);
    }
    ztDelete(ZT_TYPE_IMAGE, frame);
  }
  ztDelete(ZT_TYPE_ENGINE, engine);
  ztDestroyRenderContext(context);
  ztDestroyOffscreenWindow(window);
  return status;
}
