/* test_context_c.c - the rendering context as a C host sees it: nothing but the C ABI of
 * libOrvex.so and its public header, compiled as C11.
 *
 * An offscreen context draws one frame of the default 3D scene, framed as orvex-render frames
 * it, reads it back with ztScreenShoot and compares it with tests/data/default_scene3d.png
 * (the reference the C++ suite keeps; see docs/testing.md to regenerate it). Every context
 * function is called with a null and with a destroyed handle, and a handle stays dead when a
 * later context is made in its place. A small runner of its own prints the plain closing line
 * "N passed, N failed".
 */
#include <Orvex.h>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "support/mesa_pin.h"

/* ---- The runner ----------------------------------------------------------------------- */

static int g_failures; /* failed checks of the running test */

#define CHECK(condition)                                                             \
  do {                                                                               \
    if (!(condition)) {                                                              \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #condition); \
      ++g_failures;                                                                  \
    }                                                                                \
  } while (0)

#define CHECK_INT(actual, expected)                                                            \
  do {                                                                                         \
    const long long got_ = (long long)(actual), want_ = (long long)(expected);                 \
    if (got_ != want_) {                                                                       \
      fprintf(stderr, "%s:%d: %s is %lld, expected %lld\n", __FILE__, __LINE__, #actual, got_, \
              want_);                                                                          \
      ++g_failures;                                                                            \
    }                                                                                          \
  } while (0)

typedef struct TestCase {
  const char* name;
  void (*run)(void);
} TestCase;

/* ---- Fixture -------------------------------------------------------------------------- */

enum {
  kWidth = 240, /* the reference's size */
  kHeight = 180,
  kGrid = 5,    /* orvex-render's default grid: 1331 boxes */
  kRgba = 4,
  kChannelTolerance = 16,                   /* per channel, out of 255 */
  kMaxDifferingPixels = kWidth * kHeight / 100, /* 1 percent of the frame */
  kMaxObjectDepth = 64
};
static const float kSpacing = 1.0f;
static const char* const kReference = ORVEX_SOURCE_DIR "/tests/data/default_scene3d.png";
static const char* const kActual = "default_scene3d.c.actual.png"; /* written on a mismatch */

/* An offscreen window with a context made through the C functions. */
typedef struct Offscreen {
  HWND window;
  ztRenderContextD* context;
  int result; /* what ztCreateRenderContext reported */
} Offscreen;

static Offscreen OpenOffscreen(int width, int height) {
  Offscreen o = {NULL, NULL, 0};
  o.window = ztCreateOffscreenWindow(width, height);
  if (o.window != NULL) o.context = ztCreateRenderContext(o.window, NULL, &o.result);
  return o;
}

static void CloseOffscreen(Offscreen* o) {
  if (o->context != NULL) ztDestroyRenderContext(o->context);
  if (o->window != NULL) ztDestroyOffscreenWindow(o->window);
  o->context = NULL;
  o->window = NULL;
}

static int Created(int result) { return result == ZT_CONTEXT_ACCELERATED || result == ZT_CONTEXT_NOT_ACCELERATED; }

/* ---- Framing as orvex-render does it (tools/orvex-render/scene_view.h) ------------------ */

typedef struct Extent {
  ztVector3D min, max;
  int empty;
} Extent;

static ztVector3D Translated(ztVector3D v, const ztTransformD* t) {
  if (t != NULL) {
    v.x += t->translation.x;
    v.y += t->translation.y;
    v.z += t->translation.z;
  }
  return v;
}

static void AddBounds(Extent* e, const ztBoundsD* b, ztVector3D o) {
  const ztVector3D lo = {b->min.x + o.x, b->min.y + o.y, b->min.z + o.z};
  const ztVector3D hi = {b->max.x + o.x, b->max.y + o.y, b->max.z + o.z};
  if (e->empty) {
    e->min = lo;
    e->max = hi;
    e->empty = 0;
    return;
  }
  e->min.x = fminf(e->min.x, lo.x);
  e->min.y = fminf(e->min.y, lo.y);
  e->min.z = fminf(e->min.z, lo.z);
  e->max.x = fmaxf(e->max.x, hi.x);
  e->max.y = fmaxf(e->max.y, hi.y);
  e->max.z = fmaxf(e->max.z, hi.z);
}

static void AddObject(Extent* e, const ztObjectNodeD* object, ztVector3D offset, int depth) {
  if (depth > kMaxObjectDepth) return;
  const ztVector3D here = Translated(offset, object->body.transform);
  for (const ztObjectNodeD* child = object->objects.first; child != NULL; child = child->next) {
    AddObject(e, child, here, depth + 1);
  }
  for (const ztModelNodeD* model = object->models.first; model != NULL; model = model->next) {
    AddBounds(e, &model->body.bounds, Translated(here, model->body.transform));
  }
}

static ztVector3D Cross(ztVector3D a, ztVector3D b) {
  const ztVector3D c = {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  return c;
}

static float Dot(ztVector3D a, ztVector3D b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

static ztVector3D Normalised(ztVector3D v) {
  const float length = sqrtf(Dot(v, v));
  const ztVector3D n = {v.x / length, v.y / length, v.z / length};
  return n;
}

/* The iso view of a y-up scene with the clip planes kept: target the centre of the models'
 * bounds, then step back until every corner of them is inside the field of view. */
static int FrameWorld(ztWorldD* world, ztCameraD* camera, float aspect) {
  static const ztVector3D kBack = {0.9f, 0.7f, 1.0f};
  static const ztVector3D kUp = {0.0f, 1.0f, 0.0f};
  const float kMargin = 1.08f, kDegreesToRadians = 0.017453292f;
  Extent extent = {{0, 0, 0}, {0, 0, 0}, 1};
  ztComputeBoundingWorld(world, ZT_BOUNDING_ALL);
  const ztVector3D zero = {0.0f, 0.0f, 0.0f};
  const ztVector3D origin = Translated(zero, world->transform);
  for (const ztSceneNodeD* scene = world->scenes.first; scene != NULL; scene = scene->next) {
    const ztVector3D offset = Translated(origin, scene->body.transform);
    for (const ztObjectNodeD* object = scene->objects.first; object != NULL; object = object->next) {
      AddObject(&extent, object, offset, 0);
    }
  }
  if (extent.empty) return 0;
  ztBoundsD cube;
  memset(&cube, 0, sizeof cube);
  cube.min = extent.min;
  cube.max = extent.max;
  ztPlaceCameraFromBCube(camera, &cube);
  const ztVector3D centre = camera->target;
  const ztVector3D back = Normalised(kBack);
  const ztVector3D right = Normalised(Cross(kUp, back));
  const ztVector3D up = Cross(back, right);
  const float tanVertical = tanf(0.5f * camera->fieldOfView * kDegreesToRadians);
  const float tanHorizontal = tanVertical * aspect;
  float distance = 0.0f;
  for (int corner = 0; corner < 8; ++corner) {
    const ztVector3D q = {((corner & 1) ? extent.max.x : extent.min.x) - centre.x,
                          ((corner & 2) ? extent.max.y : extent.min.y) - centre.y,
                          ((corner & 4) ? extent.max.z : extent.min.z) - centre.z};
    const float towardsEye = Dot(q, back);
    distance = fmaxf(distance, towardsEye + fabsf(Dot(q, right)) / tanHorizontal);
    distance = fmaxf(distance, towardsEye + fabsf(Dot(q, up)) / tanVertical);
  }
  distance *= kMargin;
  const ztVector3D eye = {centre.x + back.x * distance, centre.y + back.y * distance, centre.z + back.z * distance};
  camera->eye = eye;
  camera->realEye = eye;
  camera->up = kUp;
  camera->realUp = kUp;
  return 1;
}

/* Makes every viewport cover the whole window, pixel for pixel. */
static void FillWindowWithViewports(ztViewPortListD* list, int width, int height) {
  ztSetWindowsMainCoord(list, width, height);
  ztViewPortD* vp = list->first;
  for (int i = 0; vp != NULL && i < list->count; ++i, vp = vp->next) {
    vp->x = 0;
    vp->y = 0;
    vp->width = width;
    vp->height = height;
  }
  ztVPUpDateAll(list, ZT_VP_PERCENT_FROM_PIXELS);
}

/* ---- Reference image ------------------------------------------------------------------ */

/* The image file as RGBA rows (bottom first), or null when it cannot be read. */
static ztImageD* LoadRgba(const char* path) {
  ztCreateImageParamsD params;
  ztInitCreateImageParams(&params);
  params.fileName = path;
  params.addToDatabase = 0;
  ztImageD* image = ztCreateImageXt(&params);
  if (image != NULL && image->format != ZT_IMAGE_FORMAT_RGBA && ztConvertImage(image, ZT_IMAGE_FORMAT_RGBA) != ZT_OK) {
    ztDelete(ZT_TYPE_IMAGE, image);
    return NULL;
  }
  return image;
}

/* Pixels whose red, green or blue differ by more than the tolerance (alpha is not compared). */
static int CountDifferingPixels(const ztImageD* a, const ztImageD* b) {
  int differing = 0;
  const size_t bytes = (size_t)a->width * (size_t)a->height * kRgba;
  for (size_t i = 0; i < bytes; i += kRgba) {
    for (int c = 0; c < 3; ++c) {
      if (abs(a->pixels[i + c] - b->pixels[i + c]) > kChannelTolerance) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

/* ---- Tests ---------------------------------------------------------------------------- */

/* One frame of the default scene drawn, read back and compared with the reference. */
static void TestDefaultSceneMatchesTheReference(void) {
  Offscreen o = OpenOffscreen(kWidth, kHeight);
  CHECK(o.window != NULL);
  CHECK(o.context != NULL);
  CHECK(Created(o.result));
  if (o.context == NULL) {
    CloseOffscreen(&o);
    return;
  }
  CHECK_INT(ztMakeRenderContextCurrent(o.context), ZT_OK);
  ztEngineD* engine = (ztEngineD*)ztNew(ZT_TYPE_ENGINE);
  CHECK(engine != NULL);
  ztImageD* frame = NULL;
  ztImageD* reference = LoadRgba(kReference);
  CHECK(reference != NULL);
  if (engine != NULL) {
    ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
    ztDefaultSceneResD r;
    ztInitDefaultScene3DRes(&r);
    CHECK_INT(ztCreateDefaultScene3D(engine, kGrid, kSpacing, 0, &r), ZT_OK);
    FillWindowWithViewports(&engine->viewports, kWidth, kHeight);
    CHECK(FrameWorld(r.world, r.camera, (float)kWidth / (float)kHeight));
    ztRender(engine, 0);
    CHECK_INT(ztSwapRenderContext(o.context, 0), ZT_OK);
    frame = ztScreenShoot();
  }
  CHECK(frame != NULL);
  if (frame != NULL && reference != NULL) {
    CHECK_INT(frame->width, kWidth);
    CHECK_INT(frame->height, kHeight);
    CHECK_INT(frame->format, ZT_IMAGE_FORMAT_RGBA);
    CHECK_INT(reference->width, kWidth);
    CHECK_INT(reference->height, kHeight);
    if (frame->width == reference->width && frame->height == reference->height) {
      const int differing = CountDifferingPixels(frame, reference);
      if (differing > kMaxDifferingPixels) {
        fprintf(stderr, "%d pixels differ from %s (at most %d may); the frame is in %s\n", differing, kReference,
                kMaxDifferingPixels, kActual);
        ztSaveImageFile(kActual, frame, NULL);
      }
      CHECK(differing <= kMaxDifferingPixels);
    }
  }
  if (frame != NULL) ztDelete(ZT_TYPE_IMAGE, frame);
  if (reference != NULL) ztDelete(ZT_TYPE_IMAGE, reference);
  if (engine != NULL) ztDelete(ZT_TYPE_ENGINE, engine);
  CloseOffscreen(&o);
}

/* What each accessor reports on a live context, and what resizing changes. */
static void TestLiveContextAnswers(void) {
  Offscreen o = OpenOffscreen(64, 48);
  CHECK(Created(o.result));
  if (o.context == NULL) {
    CloseOffscreen(&o);
    return;
  }
  CHECK_INT(ztGetOGLHardwareFlags(o.context), o.result);
  CHECK(ztGetRenderContextPfdIndex(o.context) > 0);
  CHECK(ztGetRenderContextHGLRC(o.context) != NULL);
  PIXELFORMATDESCRIPTOR pfd;
  memset(&pfd, 0, sizeof pfd);
  CHECK_INT(ztGetRenderContextPfd(o.context, &pfd), ZT_OK);
  CHECK(pfd.cDepthBits >= 16);
  CHECK(pfd.cColorBits >= 24);
  ztZentraControlerD* controller = ztGetRenderContextControler(o.context);
  CHECK(controller != NULL);
  CHECK_INT(ztMakeRenderContextCurrent(o.context), ZT_OK);
  CHECK_INT(ztResizeRenderContext(o.context, 80, 40), ZT_OK);
  if (controller != NULL) {
    CHECK_INT(controller->windowWidth, 80);
    CHECK_INT(controller->windowHeight, 40);
  }
  CHECK_INT(ztSetLogMode(o.context, 1, NULL), ZT_OK);
  CHECK_INT(ztSetDevMode(o.context, 640, 480, 32, 60), ZT_OK);
  CHECK_INT(ztChangeDevMode(o.context), ZT_ERR_CTX_DISPLAY_MODE); /* an offscreen window has no display */
  CHECK_INT(ztRestoreDevMode(o.context), ZT_OK);                  /* no mode was changed: nothing to restore */
  CHECK_INT(ztCreateSystemFont(o.context, NULL, 16, 16, 0), 0);
  CHECK(ztGetSystemFont(o.context, 0) != NULL);
  CHECK(ztGetSystemFont(o.context, 1) == NULL);
  CHECK(ztGetSystemFont(o.context, -1) == NULL);
  CHECK_INT(ztReleaseRenderContext(o.context), ZT_OK);
  CHECK(ztGetRenderContextHGLRC(o.context) == NULL);
  CloseOffscreen(&o);
}

/* The defaults, creation failures, and a context sharing another's lists. */
static void TestCreationResults(void) {
  ztCreateGLContextParamsD p;
  memset(&p, 0x5A, sizeof p);
  ztInitRenderContextParams(&p);
  CHECK_INT(p.firstWord, 0);
  CHECK_INT(p.depthBits, -1);
  CHECK_INT(p.width, 800);
  CHECK_INT(p.height, 600);
  CHECK_INT(p.refresh, 100);
  CHECK_INT(p.colorBits, 32);
  CHECK_INT(p.swapInterval, 0);
  CHECK_INT(p.lastWord, 0x5A5A5A5A); /* left as it was */
  ztInitRenderContextParams(NULL);

  int result = 1;
  CHECK(ztCreateRenderContext(NULL, &p, &result) == NULL);
  CHECK_INT(result, ZT_ERR_CTX_NO_WINDOW);
  CHECK(ztCreateRenderContext(NULL, NULL, NULL) == NULL); /* no result asked for */

  Offscreen owner = OpenOffscreen(32, 32);
  HWND second = ztCreateOffscreenWindow(32, 32);
  CHECK(owner.context != NULL);
  CHECK(second != NULL);
  result = 1;
  ztRenderContextD* shared = ztCreateSharedRenderContext(owner.context, second, &result);
  CHECK_INT(result, ZT_OK);
  CHECK(shared != NULL);
  CHECK(shared != owner.context);
  CHECK(ztGetRenderContextControler(shared) == NULL); /* a shared context has no controller of its own */
  CHECK_INT(ztDestroyRenderContext(shared), ZT_OK);
  result = 1;
  CHECK(ztCreateSharedRenderContext(owner.context, NULL, &result) == NULL);
  CHECK_INT(result, ZT_ERR_CTX_SET_FORMAT);
  ztDestroyOffscreenWindow(second);
  CloseOffscreen(&owner);
}

/* Every function given handle, which names no context: nothing done, the failure code. */
static void CheckRefused(ztRenderContextD* handle) {
  PIXELFORMATDESCRIPTOR pfd;
  memset(&pfd, 0x5A, sizeof pfd);
  CHECK_INT(ztDestroyRenderContext(handle), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztMakeRenderContextCurrent(handle), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztReleaseRenderContext(handle), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztSwapRenderContext(handle, 0), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztResizeRenderContext(handle, 10, 10), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztChangeDevMode(handle), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztRestoreDevMode(handle), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztSetDevMode(handle, 640, 480, 32, 60), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztSetLogMode(handle, 1, "never.txt"), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztGetRenderContextPfd(handle, &pfd), ZT_ERR_INVALID_ARG);
  CHECK_INT(pfd.nSize, 0x5A5A); /* not written */
  CHECK_INT(ztGetRenderContextPfdIndex(handle), ZT_ERR_INVALID_ARG);
  CHECK(ztGetRenderContextHGLRC(handle) == NULL);
  CHECK_INT(ztGetOGLHardwareFlags(handle), ZT_ERR_INVALID_ARG);
  CHECK(ztGetRenderContextControler(handle) == NULL);
  CHECK_INT(ztCreateSystemFont(handle, NULL, 16, 16, 0), ZT_ERR_INVALID_ARG);
  CHECK(ztGetSystemFont(handle, 0) == NULL);
  HWND window = ztCreateOffscreenWindow(16, 16);
  int result = 1;
  CHECK(ztCreateSharedRenderContext(handle, window, &result) == NULL);
  CHECK_INT(result, ZT_ERR_INVALID_ARG);
  ztDestroyOffscreenWindow(window);
}

/* Null and destroyed handles are refused, also once a new context is made after the old one
 * went (possibly in the same memory), and the new one is not disturbed by the old handle. */
static void TestNullAndDestroyedHandlesAreRefused(void) {
  CheckRefused(NULL);
  Offscreen first = OpenOffscreen(16, 16);
  CHECK(first.context != NULL);
  ztRenderContextD* dead = first.context;
  CHECK_INT(ztDestroyRenderContext(dead), ZT_OK);
  first.context = NULL;
  CheckRefused(dead);
  Offscreen later = OpenOffscreen(16, 16);
  CHECK(later.context != NULL);
  CHECK(later.context != dead);
  CheckRefused(dead);
  CHECK(ztGetRenderContextHGLRC(later.context) != NULL);
  PIXELFORMATDESCRIPTOR pfd;
  CHECK_INT(ztGetRenderContextPfd(later.context, NULL), ZT_ERR_INVALID_ARG);
  CHECK_INT(ztGetRenderContextPfd(later.context, &pfd), ZT_OK);
  CloseOffscreen(&later);
  CloseOffscreen(&first);
}

/* ---- Main ----------------------------------------------------------------------------- */


int main(void) {
  static const TestCase kTests[] = {
      {"DefaultSceneMatchesTheReference", TestDefaultSceneMatchesTheReference},
      {"LiveContextAnswers", TestLiveContextAnswers},
      {"CreationResults", TestCreationResults},
      {"NullAndDestroyedHandlesAreRefused", TestNullAndDestroyedHandlesAreRefused},
  };
  /* Mesa's drivers stay loaded and, under the sanitizers, draw in this thread. */
  orvex_test_prepare_mesa();
  int passed = 0, failed = 0;
  for (size_t i = 0; i < sizeof kTests / sizeof kTests[0]; ++i) {
    g_failures = 0;
    kTests[i].run();
    printf("[%s] context_c.%s\n", g_failures == 0 ? "  OK  " : "FAILED", kTests[i].name);
    if (g_failures == 0) {
      ++passed;
    } else {
      ++failed;
    }
  }
  orvex_test_check_leaks_now();
  printf("%d passed, %d failed\n", passed, failed);
  return failed == 0 ? 0 : 1;
}
