/* Orvex public section: scene nodes - worlds, scene, object and model nodes (included by
 * Orvex.h). Links between nodes are plain pointers that own nothing. */
#ifndef ORVEX_SECTION_SCENE_H
#define ORVEX_SECTION_SCENE_H

ZT_EXTERN_C_BEGIN

/* Bounding box with its accumulators. */
struct ztBoundsD {
  ztVector3D min;     /* minimum x, y, z */
  ztVector3D max;     /* maximum x, y, z */
  float extent;       /* largest extent */
  ztVector3D center;  /* accumulated centre */
};

/* Bounding sphere of a node. */
typedef struct ztSphereD {
  ztVector3D center;      /* centre */
  float radius;           /* radius */
  ztVector3D meanCenter;  /* mean centre */
} ztSphereD;

/* Body shared by scene, object and model nodes, directly after the record header. */
typedef struct ztNodeBodyD {
  int visible;               /* node and subtree drawn and picked only when non-zero (initial 1) */
  int flag1;                 /* not tested by drawing, picking or hierarchy operations (initial 1) */
  int drawFlagA;             /* drawn only when non-zero; picking ignores it (initial 1) */
  int drawFlagB;             /* drawn only when non-zero; picking ignores it (initial 1) */
  int animate;               /* advanced by the animation walk only when non-zero (initial 1) */
  int buffersStale;          /* model nodes: buffer objects re-uploaded when above 0 (initial 1) */
  int flag6;                 /* not tested by drawing, picking or hierarchy operations (initial 1) */
  int flag7;                 /* not tested by drawing, picking or hierarchy operations (initial 0) */
  ztTransformD* transform;   /* owned placement; null places nothing */
  int reserved[27];          /* reserved block, zero */
  ztSphereD sphere;          /* bounding sphere */
  ztBoundsD bounds;          /* bounding box */
  ztLightListD lights;       /* lights switched on around this node */
  ztMaterialD* material;     /* material for this subtree; null inherits the current one */
} ztNodeBodyD;

/* Use-count block of a node (never consulted for nodes). */
typedef struct ztUseCountD {
  int useCount;     /* zero */
  int reserved[2];  /* zero */
} ztUseCountD;

/* Transparency count callbacks: leave the node's count in its transparent count field. */
typedef void (*ztObjectCountCallbackD)(ztObjectNodeD* object);
typedef void (*ztModelCountCallbackD)(ztModelNodeD* model);

/* List head of scene nodes. */
typedef struct ztSceneListD {
  int count;             /* number of scenes */
  ztSceneNodeD* first;   /* first scene */
  ztSceneNodeD* last;    /* last scene */
} ztSceneListD;

/* List head of object nodes. */
typedef struct ztObjectListD {
  int count;             /* number of objects */
  ztObjectNodeD* first;  /* first object */
  ztObjectNodeD* last;   /* last object */
} ztObjectListD;

/* List head of model nodes. */
typedef struct ztModelListD {
  int count;             /* number of models */
  ztModelNodeD* first;   /* first model */
  ztModelNodeD* last;    /* last model */
} ztModelListD;

/* The root of an engine instance's scene graph (type 200). */
struct ztWorldD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 200 */
  ztSceneListD scenes;        /* scene nodes, in link order */
  ztCameraListD cameras;      /* cameras and the active camera */
  ztTransformD* transform;    /* owned placement, applied after the view */
  int reserved[27];           /* zero */
  ztSphereD sphere;           /* bounding sphere */
  ztBoundsD bounds;           /* bounding box; the camera is placed from it */
  ztLightListD lights;        /* world lights */
  ztC4FD ambient;             /* global ambient light (initial 0, 0, 0, 1) */
  ztMaterialD* material;      /* world material: the current engine's default material */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items under the viewport's scene, counted each frame */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  int reserved2[2];           /* zero */
  unsigned diagnosticFlags;   /* diagnostic drawings the frame adds */
  int facesDrawn;             /* frame statistics */
  int verticesDrawn;          /* frame statistics */
  int textureVerticesDrawn;   /* frame statistics */
  int particlesDrawn;         /* frame statistics */
};

/* A scene node (type 300): holds object nodes. */
struct ztSceneNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 300 */
  ztNodeBodyD body;           /* common node body */
  ztFogD* fog;                /* owned fog around this subtree */
  int reserved[2];            /* zero */
  ztObjectListD objects;      /* object nodes */
  ztWorldD* world;            /* parent world, set by linking */
  int transparentCount;       /* blended items, counted each frame */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztSceneNodeD* next;         /* next scene in the world's list */
  ztSceneNodeD* previous;     /* previous scene in the world's list */
};

/* An object node (type 400): holds child object nodes and model nodes. */
struct ztObjectNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 400 */
  ztNodeBodyD body;           /* common node body */
  ztFogD* fog;                /* owned fog around this subtree */
  int reserved[2];            /* zero */
  ztObjectListD objects;      /* child object nodes */
  ztModelListD models;        /* model nodes */
  ztObjectNodeD* parentObject; /* parent object, null under a scene */
  ztSceneNodeD* parentScene;  /* parent scene, null under an object */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items, counted each frame */
  ztObjectCountCallbackD countCallback; /* replaces the counting walk when set */
  char* name;                 /* owned string */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztObjectNodeD* next;        /* next in the parent's object list */
  ztObjectNodeD* previous;    /* previous in the parent's object list */
};

/* A model node (type 500): one piece of geometry drawn by a render callback. */
struct ztModelNodeD {
  int slot;                   /* position in the database list, -1 when in none */
  int type;                   /* type code 500 */
  ztNodeBodyD body;           /* common node body */
  int modelKind;              /* which content the model holds (ZT_MODEL_...) */
  void* content;              /* owned model content record */
  ztModelCallbackD render;    /* installed by the attaching function of the kind */
  ztModelCallbackD overrideRender; /* host's; called instead of render when set */
  ztModelCallbackD selection; /* host's; drawn by custom picking */
  int reserved[3];            /* zero */
  ztObjectNodeD* parentObject; /* parent object */
  ztAnimationD* animation;    /* linked animation */
  int transparentCount;       /* blended items, counted each frame */
  ztModelCountCallbackD countCallback; /* replaces the counting walk when set */
  char* name;                 /* owned name, searched by ztFindResource */
  char* userStrings[2];       /* two more owned strings */
  ztUseCountD useCount;       /* use-count block */
  ztModelNodeD* next;         /* next in the object's model list */
  ztModelNodeD* previous;     /* previous in the object's model list */
};

/* ==== Hierarchy operations ================================================================ */

#define ZT_BOUNDING_NO_EFFECT 0x1u           /* bounding flag without effect */
#define ZT_BOUNDING_BOUNDS 0x2u              /* compute the bounds (ztBoundsD) */
#define ZT_BOUNDING_SPHERES 0x4u             /* compute the spheres from the bounds */
#define ZT_BOUNDING_NO_PROPAGATION 0x100000u /* do not propagate to the ancestors */
#define ZT_BOUNDING_ALL 0x7FFFFFFFu          /* every computation (the world does not propagate) */

/* Bounds (flag 0x2) and spheres (0x4) of every scene and of the world; no propagation. */
ZT_API void ztComputeBoundingWorld(ztWorldD* w, unsigned flags);
/* Bounds and spheres of a scene's subtree, then the world's unless 0x100000 is set. */
ZT_API void ztComputeBoundingSceneNode(ztSceneNodeD* s, unsigned flags);
/* Bounds and spheres of an object's subtree, then its ancestors' unless 0x100000 is set. */
ZT_API void ztComputeBoundingObjectNode(ztObjectNodeD* o, unsigned flags);
/* A model's bounds and sphere, then from its parent object up unless 0x100000 is set. */
ZT_API void ztComputeBoundingModelNode(ztModelNodeD* m, unsigned flags);

/* Vertex normals of every model under a world. */
ZT_API void ztComputeVertexNormalWorld(ztWorldD* w);
/* Vertex normals of every model under a scene node. */
ZT_API void ztComputeVertexNormalSceneNode(ztSceneNodeD* s);
/* Vertex normals of every model under an object node, child objects first. */
ZT_API void ztComputeVertexNormalObjectNode(ztObjectNodeD* o);
/* Vertex normals of one model by its kind. */
ZT_API void ztComputeVertexNormalModelNode(ztModelNodeD* m);

/* Adds offset to every vertex position under a world; nothing for a null offset. */
ZT_API void ztRealMoveWorld(ztWorldD* w, const ztVector3D* offset);
/* Adds offset to every vertex position under a scene node. */
ZT_API void ztRealMoveSceneNode(ztSceneNodeD* s, const ztVector3D* offset);
/* Adds offset to every vertex position under an object node. */
ZT_API void ztRealMoveObjectNode(ztObjectNodeD* o, const ztVector3D* offset);
/* Adds offset to every vertex position of a model. */
ZT_API void ztRealMoveModelNode(ztModelNodeD* m, const ztVector3D* offset);

/* Multiplies every position under a world componentwise by factors; nothing for null factors. */
ZT_API void ztRealScaleWorld(ztWorldD* w, const ztVector3D* factors);
/* Multiplies every position under an object node componentwise by factors. */
ZT_API void ztRealScaleObjectNode(ztObjectNodeD* o, const ztVector3D* factors);
/* Multiplies every position of a model componentwise by factors. */
ZT_API void ztRealScaleModelNode(ztModelNodeD* m, const ztVector3D* factors);

/* Rotates the geometry under a world by three angles in degrees (kinds that rotate). */
ZT_API void ztRealRotateWorld(ztWorldD* w, const ztVector3D* angles);
/* Rotates the geometry under a scene node by three angles in degrees. */
ZT_API void ztRealRotateSceneNode(ztSceneNodeD* s, const ztVector3D* angles);
/* Rotates the geometry under an object node by three angles in degrees. */
ZT_API void ztRealRotateObjectNode(ztObjectNodeD* o, const ztVector3D* angles);
/* Rotates a model's geometry by three angles in degrees; kinds without rotation are unchanged. */
ZT_API void ztRealRotateModelNode(ztModelNodeD* m, const ztVector3D* angles);

/* Moves everything under a world by minus the centre of the world's bounds (as they stand). */
ZT_API void ztRealCenterWorld(ztWorldD* w);
/* Moves everything under a scene node by minus the centre of its bounds. */
ZT_API void ztRealCenterSceneNode(ztSceneNodeD* s);
/* Moves everything under an object node by minus the centre of its bounds. */
ZT_API void ztRealCenterObjectNode(ztObjectNodeD* o);
/* Moves a model's positions by minus the centre of its bounds. */
ZT_API void ztRealCenterModelNode(ztModelNodeD* m);

/* ==== Default scenes ====================================================================== */

#define ZT_EMPTY_WORLD_NO_FIRST_LIGHT 0x01u      /* ztCreateEmptyWorld flag: no first light */
#define ZT_EMPTY_WORLD_NO_SECOND_LIGHT 0x02u     /* ztCreateEmptyWorld flag: no second light */
#define ZT_EMPTY_WORLD_FIRST_LIGHT_EYE 0x04u     /* ztCreateEmptyWorld flag: first light in frame 1 (moves with the camera) */
#define ZT_EMPTY_WORLD_SECOND_LIGHT_EYE 0x08u    /* ztCreateEmptyWorld flag: second light in frame 1 */
#define ZT_EMPTY_WORLD_NO_CAMERA 0x10u           /* ztCreateEmptyWorld flag: no camera */
#define ZT_EMPTY_WORLD_NO_SCENE 0x20u            /* ztCreateEmptyWorld flag: no scene node */
#define ZT_EMPTY_WORLD_NO_VIEWPORT 0x40u         /* ztCreateEmptyWorld flag: no viewport */
#define ZT_EMPTY_WORLD_KEEP_WORLD 0x80u          /* ztCreateEmptyWorld flag: use the instance's existing world */
#define ZT_DEFAULT_SCENE_2D_FLAGS 19u            /* flags of ztCreateDefaultScene2D: no lights, no camera */

/* What a default-scene operation made: each field null when its node was not created. */
typedef struct ztDefaultSceneResD {
  ztWorldD* world;              /* the world (new, or the instance's own) */
  ztSceneNodeD* scene;          /* the scene node */
  ztObjectNodeD* object;        /* the object node holding the grid of boxes */
  ztViewPortD* viewport;        /* the viewport showing camera and scene */
  ztLightD* firstLight;         /* the first light */
  ztLightD* secondLight;        /* the second light */
  ztCameraD* camera;            /* the camera, the world's active one */
  ztMaterialD* firstMaterial;   /* the blue material of the even boxes */
  ztMaterialD* secondMaterial;  /* the white material of the odd boxes */
} ztDefaultSceneResD;

/* Sets all nine fields to null; nothing for null. */
ZT_API void ztInitDefaultScene3DRes(ztDefaultSceneResD* r);
/* A world with a scene, camera, two lights and a viewport, less what the flags suppress; 1, -100, -120. */
ZT_API int ztCreateEmptyWorld(ztEngineD* engine, uint8_t flags, ztDefaultSceneResD* r);
/* An empty world, an object node, two materials and a cube grid of boxes, camera placed; 1, -100, -120. */
ZT_API int ztCreateDefaultScene3D(ztEngineD* engine, int n, float spacing, int flags, ztDefaultSceneResD* r);
/* A world with a scene node and a viewport only (no camera, no lights); 1, or -100. */
ZT_API int ztCreateDefaultScene2D(ztEngineD* engine);

ZT_EXTERN_C_END

#endif
