/*
 * world_demo.c - a small C host: creates an engine instance, builds a world by hand (a scene,
 * objects, models, a camera and lights), links it together and prints what the instance's
 * resource database holds. It needs no OpenGL context.
 */
#include <stdio.h>
#include <string.h>

#include "Orvex.h"

/* Creates a record of a type and hands it to the database, which owns it from then on. */
static void* add_node(ztEngineD* engine, int type) {
  void* node = ztNew(type);
  if (node != NULL && ztAddResource(engine->database, node) != ZT_OK) {
    ztDelete(type, node);
    return NULL;
  }
  return node;
}

/* Names a model node (the name is owned by the node). */
static void name_model(ztModelNodeD* model, const char* name) {
  ztFree(model->name);
  model->name = ztStrCopy(name);
}

/* Prints every list of the database that holds records. */
static void print_database(const ztDataBaseD* db) {
  static const struct { int type; const char* label; } kinds[] = {
      {ZT_TYPE_MATERIAL, "materials"}, {ZT_TYPE_WORLD, "worlds"},
      {ZT_TYPE_SCENE_NODE, "scene nodes"}, {ZT_TYPE_OBJECT_NODE, "object nodes"},
      {ZT_TYPE_MODEL_NODE, "model nodes"}, {ZT_TYPE_LIGHT, "lights"},
      {ZT_TYPE_CAMERA, "cameras"},
  };
  printf("database: %d records\n", db->total);
  for (size_t i = 0; i < sizeof kinds / sizeof kinds[0]; ++i) {
    int list = ztResourceListIndex(kinds[i].type);
    printf("  %-13s (type %6d): %d\n", kinds[i].label, kinds[i].type, db->lists[list].count);
  }
}

int main(void) {
  ztMemParamsD params;
  ztInitMemParams(&params);
  params.flags = ZT_MEM_ENGINE_NOT_CURRENT;
  ztEngineD* engine = (ztEngineD*)ztNewXt(ZT_TYPE_ENGINE, &params);
  if (engine == NULL) {
    fprintf(stderr, "world_demo: could not create an engine instance (status %d)\n", params.status);
    return 1;
  }

  ztWorldD* world = (ztWorldD*)add_node(engine, ZT_TYPE_WORLD);
  ztSceneNodeD* scene = (ztSceneNodeD*)add_node(engine, ZT_TYPE_SCENE_NODE);
  ztObjectNodeD* root = (ztObjectNodeD*)add_node(engine, ZT_TYPE_OBJECT_NODE);
  ztObjectNodeD* child = (ztObjectNodeD*)add_node(engine, ZT_TYPE_OBJECT_NODE);
  ztModelNodeD* ground = (ztModelNodeD*)add_node(engine, ZT_TYPE_MODEL_NODE);
  ztModelNodeD* tower = (ztModelNodeD*)add_node(engine, ZT_TYPE_MODEL_NODE);
  ztCameraD* camera = (ztCameraD*)add_node(engine, ZT_TYPE_CAMERA);
  ztLightD* sun = (ztLightD*)add_node(engine, ZT_TYPE_LIGHT);
  ztLightD* lamp = (ztLightD*)add_node(engine, ZT_TYPE_LIGHT);
  if (!world || !scene || !root || !child || !ground || !tower || !camera || !sun || !lamp) {
    fprintf(stderr, "world_demo: out of memory\n");
    ztDelete(ZT_TYPE_ENGINE, engine);
    return 1;
  }
  engine->world = world;
  world->material = (ztMaterialD*)engine->database->lists[0].entries[0];
  name_model(ground, "ground");
  name_model(tower, "tower");
  ztLinkNodes(ground, ztNew(ZT_TYPE_TRIANGLES_INDEP));

  ztLinkNodes(world, scene);
  ztLinkNodes(world, camera);
  ztLinkNodes(world, sun);
  ztLinkNodes(scene, root);
  ztLinkNodes(root, child);
  ztLinkNodes(root, ground);
  ztLinkNodes(child, tower);
  ztLinkNodes(child, lamp);

  print_database(engine->database);
  printf("world: %d scene(s), %d camera(s), %d light(s)\n", world->scenes.count, world->cameras.count,
         world->lights.count);
  printf("scene: %d object(s); root object: %d child object(s), %d model(s)\n", scene->objects.count,
         root->objects.count, root->models.count);
  printf("model \"%s\": kind %d; found by name: %s\n", ground->name, ground->modelKind,
         ztFindResource(engine->database, ZT_TYPE_MODEL_NODE, "tower") == tower ? "tower" : "none");

  ztDelete(ZT_TYPE_ENGINE, engine);
  printf("engine instance deleted with everything in its database\n");
  return 0;
}
