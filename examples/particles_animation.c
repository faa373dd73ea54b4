/*
 * particles_animation.c - an animation with particles: over the default scene's grid a box
 * flies to and fro, moved by a time line playing three key frames into its transform, and
 * trails smoke: the library's preset particle system, whose emitter a second time line on the
 * same key frames moves along. ztAnimate advances both and steps the particles; a few frames
 * are written as numbered PNG files.
 *
 *     particles_animation [PREFIX]      (default particles: particles-1.png ... particles-4.png)
 */
#include <stdio.h>

#include <GL/gl.h>

#include "Orvex.h"

enum { kWidth = 320, kHeight = 240, kFrames = 4, kStepsPerFrame = 10 };
static const float kStep = 1.0f / 25.0f; /* seconds per ztAnimate step */

/* Where the box is at 0, 1 and 2 seconds (y up, above the grid); the time lines loop over 2 s. */
static float g_keys[3][3] = {{-30.0f, 40.0f, 0.0f}, {30.0f, 40.0f, 0.0f}, {-30.0f, 40.0f, 0.0f}};

/* A model node in the object, drawn with the material: null when it cannot be made. */
static ztModelNodeD* add_model(ztObjectNodeD* object, ztMaterialD* material) {
  ztModelNodeD* model = (ztModelNodeD*)ztCreateNode(ZT_TYPE_MODEL_NODE); /* owned by the database */
  if (model == NULL) return NULL;
  model->body.material = material;
  ztLinkNodes(object, model);
  return model;
}

/* A material whose one pass adds its colour to what is behind it, for the smoke. */
static ztMaterialD* additive_material(void) {
  ztMaterialD* material = (ztMaterialD*)ztCreateNode(ZT_TYPE_MATERIAL);
  ztOsrD* pass = (ztOsrD*)ztNew(ZT_TYPE_OSR);
  if (material == NULL || pass == NULL) {
    ztDelete(ZT_TYPE_OSR, pass);
    return NULL;
  }
  pass->blend.sourceFactor = GL_SRC_ALPHA;
  pass->blend.destinationFactor = GL_ONE;
  ztAddOsr(&material->passes, pass); /* the material owns its passes */
  return material;
}

/* The grid, the flying box and the smoke, and the animation moving them: 1, or 0. */
static int build_scene(ztEngineD* engine) {
  ztDefaultSceneResD scene;
  ztInitDefaultScene3DRes(&scene);
  ztSetWindowsMainCoord(&engine->viewports, kWidth, kHeight);
  if (ztCreateDefaultScene3D(engine, 2, 2.0f, 0, &scene) != ZT_OK) return 0;
  scene.viewport->x = scene.viewport->y = 0; /* the whole window, pixel for pixel */
  scene.viewport->width = kWidth;
  scene.viewport->height = kHeight;
  ztVPUpDate(scene.viewport, ZT_VP_PERCENT_FROM_PIXELS);
  const ztVector3D eye = {0.0f, 45.0f, 75.0f}, target = {0.0f, 15.0f, 0.0f}, up = {0.0f, 1.0f, 0.0f};
  scene.camera->eye = eye;
  scene.camera->target = target;
  scene.camera->up = up;
  ztCameraV2R(scene.camera);

  /* The box: a model in an object of its own, placed by the object's transform. */
  ztObjectNodeD* flyer = (ztObjectNodeD*)ztCreateNode(ZT_TYPE_OBJECT_NODE);
  ztTransformD* place = (ztTransformD*)ztNew(ZT_TYPE_TRANSFORM);
  ztModelNodeD* box = flyer != NULL ? add_model(flyer, scene.secondMaterial) : NULL;
  ztPrimitiveParamsD shape;
  ztInitPrimitiveParams(&shape);
  shape.kind = ZT_PRIMITIVE_BOX;
  shape.size.x = shape.size.y = shape.size.z = 8.0f;
  if (box == NULL || place == NULL || ztAddPrimitive(&box->body, &shape) != ZT_OK) {
    ztDelete(ZT_TYPE_TRANSFORM, place);
    return 0;
  }
  flyer->body.transform = place; /* the object owns its transform */
  ztLinkNodes(scene.scene, flyer);

  /* The smoke: a particle system as the content of a model of the grid's object. */
  ztMaterialD* glow = additive_material();
  ztModelNodeD* smoke = glow != NULL ? add_model(scene.object, glow) : NULL;
  ztParticleSystemD* system = smoke != NULL ? ztAddParticleToModel(smoke, NULL) : NULL;
  if (system == NULL || ztSetPresetParticle(system, ZT_PARTICLE_PRESET_SMOKE) != ZT_OK) return 0;

  /* One key-frame list, played by two looping time lines: the box's position and the emitter's. */
  ztAnimationD* animation = (ztAnimationD*)ztCreateNode(ZT_TYPE_ANIMATION); /* owned by the database */
  ztKeyFrameListD* keys = (ztKeyFrameListD*)ztNew(ZT_TYPE_KEY_FRAME_LIST);
  ztTimeLineD* lines[2] = {
      ztCreateTimeLine(&place->translation.x, ZT_TYPE_VECTOR3_A, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_LOOP),
      ztCreateTimeLine(&system->emitterPosition.x, ZT_TYPE_VECTOR3_A, ZT_INTERPOLATE_LINEAR, ZT_PLAY_FORWARD_LOOP)};
  for (int i = 0; keys != NULL && i < 3; ++i) ztAddKeyFrame(keys, ztCreateKeyFrame((float)i, g_keys[i]));
  if (animation == NULL || keys == NULL || keys->count != 3 || lines[0] == NULL || lines[1] == NULL) {
    ztDelete(ZT_TYPE_TIME_LINE, lines[0]);
    ztDelete(ZT_TYPE_TIME_LINE, lines[1]);
    ztDelete(ZT_TYPE_KEY_FRAME_LIST, keys); /* with the key frames it holds */
    return 0;
  }
  for (int i = 0; i < 2; ++i) {
    ztSetKeyFrameList(lines[i], keys); /* shared: freed with the last time line using it */
    ztAddTimeLine(animation, lines[i]); /* owned by the record from here on */
  }
  ztLinkNodes(flyer, animation);
  return 1;
}

int main(int argc, char** argv) {
  const char* prefix = argc > 1 ? argv[1] : "particles";
  int result = 0;
  HWND window = ztCreateOffscreenWindow(kWidth, kHeight);
  ztRenderContextD* context = window != NULL ? ztCreateRenderContext(window, NULL, &result) : NULL;
  ztEngineD* engine = context != NULL ? (ztEngineD*)ztNew(ZT_TYPE_ENGINE) : NULL;
  int status = 1;
  if (engine == NULL) {
    fprintf(stderr, "particles_animation: cannot create an offscreen OpenGL context (code %d)\n", result);
  } else if (!build_scene(engine)) {
    fprintf(stderr, "particles_animation: cannot create the scene (out of memory)\n");
  } else {
    status = 0;
    for (int frame = 1; frame <= kFrames && status == 0; ++frame) {
      for (int step = 0; step < kStepsPerFrame; ++step) ztAnimate(engine, kStep);
      ztRender(engine, 0);
      ztSwapRenderContext(context, 0);
      char file[4096];
      ztImageD* image = ztScreenShoot();
      const int named = snprintf(file, sizeof file, "%s-%d.png", prefix, frame);
      if (named > 0 && (size_t)named < sizeof file && image != NULL &&
          ztConvertImage(image, ZT_IMAGE_FORMAT_RGB) == ZT_OK && ztSaveImageFile(file, image, NULL) == ZT_OK) {
        printf("%s\n", file);
      } else {
        fprintf(stderr, "particles_animation: cannot write %s-%d.png: check that the folder exists and is writable\n",
                prefix, frame);
        status = 1;
      }
      ztDelete(ZT_TYPE_IMAGE, image);
    }
  }
  ztDelete(ZT_TYPE_ENGINE, engine);
  ztDestroyRenderContext(context);
  ztDestroyOffscreenWindow(window);
  return status;
}
