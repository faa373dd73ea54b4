/* Orvex public section: cameras, lights and viewports (included by Orvex.h). */
#ifndef ORVEX_SECTION_VIEW_H
#define ORVEX_SECTION_VIEW_H

ZT_EXTERN_C_BEGIN

/* ==== Cameras ============================================================================= */

#define ZT_NAV_EYE_ROTATION 0     /* navigation mode: rotation turns the view direction, t moves the eye */
#define ZT_NAV_EXAMINE 1          /* navigation mode: the rotation matrix turns the world about the target */
#define ZT_NAV_ORBIT 2            /* navigation mode: rx, ry turn the world about the target */
#define ZT_NAV_FIXED 3            /* navigation mode: look-at only; navigation does nothing */
#define ZT_NAV_WALK 4             /* navigation mode: eye and target move; rx, ry, rz turn the world */

#define ZT_LIMIT_RX 0x01u         /* limit flag: rx within its limits */
#define ZT_LIMIT_RY 0x02u         /* limit flag: ry within its limits */
#define ZT_LIMIT_RZ 0x04u         /* limit flag: rz within its limits */
#define ZT_LIMIT_X 0x08u          /* limit flag: x translation within its limits */
#define ZT_LIMIT_Y 0x10u          /* limit flag: y translation within its limits */
#define ZT_LIMIT_Z 0x20u          /* limit flag: z translation within its limits */
#define ZT_LIMIT_WALK 0x40u       /* limit flag: walked distance within the walk limits */
#define ZT_WALK_MOVES_TARGET 0x80u /* limit flag: in ZT_NAV_WALK, walking moves the target with the eye */

/* A camera position as captured once by ztCameraV2R: 18 floats. */
typedef struct ztCameraPositionD {
  ztVector3D eye;           /* eye point */
  ztVector3D target;        /* target point */
  ztVector3D up;            /* up vector */
  ztTransformD navigation;  /* navigation transform */
} ztCameraPositionD;

/* A camera (type 201100): eye, target and up, projection and navigation state. */
struct ztCameraD {
  int slot;                          /* position in the database list, -1 when in none */
  int type;                          /* type code 201100 */
  int navigationMode;                /* ZT_NAV_... (initial ZT_NAV_EXAMINE) */
  int perspective;                   /* non-zero: perspective projection; zero: orthographic (initial 1) */
  ztAnimationD* animation;           /* animation record linked to the camera, not owned */
  ztVector3D eye;                    /* where the camera stands (initial 0, 0, 100) */
  ztVector3D target;                 /* the point looked at (initial origin) */
  ztVector3D up;                     /* up direction of the look-at (initial 0, 1, 0) */
  ztTransformD navigation;           /* navigation translation and rotation in degrees; scale unused */
  float fieldOfView;                 /* vertical field of view in degrees (initial 90) */
  float nearDistance;                /* near clipping distance (initial 1) */
  float farDistance;                 /* far clipping distance (initial 1000000) */
  ztVector3D orthographicExtent;     /* half width, height and depth of the orthographic box */
  float rotationLimits[6];           /* rx min, rx max, ry min, ry max, rz min, rz max (degrees) */
  float walkLimits[2];               /* minimum and maximum walked distance */
  float translationLimits[6];        /* x min, x max, y min, y max, z min, z max */
  unsigned limitFlags;               /* ZT_LIMIT_... bits (initial 0) */
  void* auxiliary;                   /* owned block from ztMalloc, freed with the camera */
  ztVector3D realEye;                /* eye computed by ztCameraV2R */
  ztVector3D realTarget;             /* target computed by ztCameraV2R */
  ztVector3D realUp;                 /* up computed by ztCameraV2R */
  ztMatrix4D rotationMatrix;         /* accumulated rotation of ZT_NAV_EXAMINE (initial identity) */
  float walkedDistance;              /* running sum of walk steps */
  ztVector3D accumulatedTranslation; /* running sums of translation steps */
  int positionSaved;                 /* 1 once savedPosition has been captured */
  ztCameraPositionD savedPosition;   /* position captured by the first ztCameraV2R */
  int useCount;                      /* use count: deleting frees the camera only when it drops below 1 */
  int useCountReserved[2];           /* rest of the use-count block, zero */
  ztCameraD* next;                   /* next camera in the list */
  ztCameraD* previous;               /* previous camera in the list */
};

/* Camera list head embedded in the world. */
struct ztCameraListD {
  int count;          /* number of cameras */
  ztCameraD* first;   /* first camera */
  ztCameraD* last;    /* last camera */
  ztCameraD* active;  /* the world's active camera */
};

/* Appends a camera to a list (the active camera is kept); nothing for null or a camera already in it. */
ZT_API void ztAddCamera(ztCameraListD* list, ztCameraD* camera);
/* Removes a camera from a list: 1, or -100 for null, an empty list or a camera not in it. */
ZT_API int ztSubCamera(ztCameraListD* list, ztCameraD* camera);
/* Makes a camera the list's active camera; nothing for null. */
ZT_API void ztSetActiveCamera(ztCameraListD* list, ztCameraD* camera);
/* Returns the navigation transform to its initial state and the rotation matrix to identity. */
ZT_API void ztResetCamera(ztCameraD* camera);
/* Restores the position saved by the first ztCameraV2R and clears the accumulators. */
ZT_API void ztResetCameraToOriginalPosition(ztCameraD* camera);
/* Looks at the centre of a bounding cube from its largest side / 1.1 on z, y up; resets the navigation. */
ZT_API void ztPlaceCameraFromBCube(ztCameraD* camera, ztBoundsD* cube);
/* Sets the target and the real target to the centre of a bounding cube. */
ZT_API void ztPlaceCameraTargetFromBCube(ztCameraD* camera, ztBoundsD* cube);
/* Computes the real eye, target and up from the navigation state; the first call saves the position. */
ZT_API void ztCameraV2R(ztCameraD* camera);

/* ==== Lights ============================================================================== */

#define ZT_LIGHT_DIRECTIONAL 0.0f /* light kind: directional (w = 0) */
#define ZT_LIGHT_POINT 0.9f       /* light kind: point light with attenuation */
#define ZT_LIGHT_SPOT 1.0f        /* light kind: spot light */
#define ZT_LIGHT_FRAME_EYE 1      /* light frame: set up before the owner's placement */
#define ZT_LIGHT_FRAME_OWNER 2    /* light frame: set up after the owner's placement */

/* A fixed-function light (type 201000). */
struct ztLightD {
  int slot;                    /* position in the database list, -1 when in none */
  int type;                    /* type code 201000 */
  ztVector3D position;         /* position, or direction towards a directional light */
  float kind;                  /* ZT_LIGHT_DIRECTIONAL, ZT_LIGHT_POINT (initial), ZT_LIGHT_SPOT, other: positional */
  ztVector3D spotTarget;       /* the point a spot light aims at */
  float spotCutoff;            /* degrees (initial 180) */
  float spotExponent;          /* initial 64 */
  float quadraticAttenuation;  /* initial 0 */
  float linearAttenuation;     /* initial 0 */
  float constantAttenuation;   /* initial 1 */
  int enabled;                 /* used only when exactly 1 (initial 1) */
  int frame;                   /* ZT_LIGHT_FRAME_EYE (initial) or ZT_LIGHT_FRAME_OWNER */
  ztColorBlockD colors;        /* diffuse, ambient and specular are used */
  ztAnimationD* animation;     /* animation record linked to the light, not owned */
  void* auxiliary;             /* owned block from ztMalloc, freed with the light */
  ztTransformD transform;      /* carried for the node interface; set-up reads position */
  int lit;                     /* 1 while the light holds an OpenGL light slot */
  float glPosition[4];         /* position as last sent: x, y, z, w */
  float glSpotDirection[3];    /* spot direction as last sent */
  ztLightD* next;              /* next light in the list */
  ztLightD* previous;          /* previous light in the list */
};

/* Light list head embedded in worlds, scenes and objects. */
struct ztLightListD {
  int count;        /* number of lights */
  ztLightD* first;  /* first light */
  ztLightD* last;   /* last light */
};

/* Appends a light to a list; nothing for null or a light already in it. */
ZT_API void ztAddLight(ztLightListD* list, ztLightD* light);
/* Removes a light from a list: 1, or -100 for null, an empty list or a light not in it. */
ZT_API int ztSubLight(ztLightListD* list, ztLightD* light);

/* ==== Viewports =========================================================================== */

#define ZT_VIEWPORT_3D 0          /* viewport kind: a camera looking at a scene */
#define ZT_VIEWPORT_2D 1          /* viewport kind: a 2D overlay */
#define ZT_VP_PIXELS_FROM_PERCENT 1 /* ztVPUpDate mode: pixel rectangle from the percentages */
#define ZT_VP_PERCENT_FROM_PIXELS 2 /* ztVPUpDate mode: percentages from the pixel rectangle */
#define ZT_VP_SORT_ASCENDING 0    /* ztVPSort mode: ascending order values */
#define ZT_VP_SORT_DESCENDING 1   /* ztVPSort mode: descending order values */
#define ZT_VP_SORT_NONE 2         /* ztVPSort mode: no sorting */

/* Viewport callback: called with the engine instance and the viewport around its drawing. */
typedef void (*ztViewPortCallbackD)(ztEngineD* engine, ztViewPortD* viewport);
/* Viewport predicate: non-zero accepts the viewport. */
typedef int (*ztViewPortPredicateD)(ztViewPortD* viewport);

/* List head of animated grounds (count, first, last). */
typedef struct ztXGroundListD {
  int count;           /* number of grounds */
  ztXGroundD* first;   /* first ground */
  ztXGroundD* last;    /* last ground */
} ztXGroundListD;

/* A viewport (type 201200): a 3D view or a 2D overlay on a rectangle of the window. */
struct ztViewPortD {
  int slot;                       /* position in the database list, -1 when in none */
  int type;                       /* type code 201200 */
  int x;                          /* left edge in window pixels */
  int y;                          /* bottom edge in window pixels, counted upwards */
  int width;                      /* width in pixels */
  int height;                     /* height in pixels */
  float xPercent;                 /* left edge in percent of the main width (initial 0) */
  float yPercent;                 /* bottom edge in percent of the main height (initial 0) */
  float widthPercent;             /* width in percent of the main width (initial 100) */
  float heightPercent;            /* height in percent of the main height (initial 100) */
  int visible;                    /* drawn and pickable only when non-zero (initial 1) */
  int kind;                       /* ZT_VIEWPORT_3D or ZT_VIEWPORT_2D */
  int clearMask;                  /* cleared before drawing: 1 depth, 2 colour, 4 stencil, 8 accumulation (initial 1) */
  ztCameraD* camera;              /* camera of a 3D view */
  ztSceneNodeD* scene;            /* scene node shown by a 3D view */
  ztCR2DNodeD* content2D;         /* 2D content node shown by an overlay */
  ztXGroundListD foreground;      /* animated grounds drawn after the content */
  ztXGroundListD background;      /* animated grounds drawn before the content */
  float order;                    /* z-order value; larger is on top for selection */
  int pickable;                   /* takes part in picking only when non-zero (initial 1) */
  ztViewPortCallbackD beforeDraw; /* called before the viewport is drawn, visible or not */
  ztViewPortCallbackD afterDraw;  /* called after it */
  ztAnimationD* animation;        /* animation record linked to the viewport */
  int reserved[4];                /* not used by the library (initial -1, -1, -1, 0) */
  ztViewPortListD* owningList;    /* the list the viewport belongs to */
  ztViewPortD* next;              /* next viewport in the list */
  ztViewPortD* previous;          /* previous viewport in the list */
};

/* Ordered viewports sharing the window (type 700); the engine instance embeds one. */
struct ztViewPortListD {
  int slot;              /* position in the database list, -1 when in none */
  int type;              /* type code 700 */
  int clearMask;         /* cleared for the whole window each frame: 1 depth, 2 colour, 4 stencil, 8 accumulation */
  int mainWidth;         /* main window width in pixels */
  int mainHeight;        /* main window height in pixels */
  int count;             /* number of viewports */
  int orderCounter;      /* next order value handed out */
  ztViewPortD* first;    /* first viewport */
  ztViewPortD* last;     /* last viewport */
  ztViewPortD* current;  /* the current viewport */
};

/* Stores the main window size in pixels. */
ZT_API void ztSetWindowsMainCoord(ztViewPortListD* list, int width, int height);
/* Appends a viewport with the next order value, then ztVPUpDate(vp, mode); nothing if already in the list. */
ZT_API void ztVPAdd(ztViewPortListD* list, ztViewPortD* vp, int mode);
/* Removes a viewport: 1 (also for an empty list), or -100 for null or a viewport not in the list. */
ZT_API int ztVPSub(ztViewPortListD* list, ztViewPortD* vp);
/* Mode 1: pixels from percent; mode 2: percent from pixels (by the owning list's main size). */
ZT_API void ztVPUpDate(ztViewPortD* vp, int mode);
/* ztVPUpDate on every viewport of the list, first to last; nothing for mode 0. */
ZT_API void ztVPUpDateAll(ztViewPortListD* list, int mode);
/* Inserts vp after a viewport of the list: 1, or -100 for null, vp == after, after not in the list or vp in it. */
ZT_API int ztVPInsertAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after);
/* Moves a viewport of the list after another: 1, or -100 as for ztVPInsertAfter. */
ZT_API int ztVPMoveAfter(ztViewPortListD* list, ztViewPortD* vp, ztViewPortD* after);
/* Stable sort by order value: ZT_VP_SORT_ASCENDING, ZT_VP_SORT_DESCENDING or ZT_VP_SORT_NONE. */
ZT_API void ztVPSort(ztViewPortListD* list, int mode);
/* Adds 1 to every order value and to the order counter. */
ZT_API void ztVPRightShift(ztViewPortListD* list);
/* Puts a viewport on top: order := its list's counter, counter += 1. */
ZT_API void ztVPSetTopMost(ztViewPortD* vp);
/* Puts a viewport at the bottom: ztVPRightShift on its list, then order := 0. */
ZT_API void ztVPSetBottomMost(ztViewPortD* vp);
/* Sets a viewport's order value. */
ZT_API void ztVPSetOrder(ztViewPortD* vp, int order);
/* Sets a viewport's order value and raises its list's counter above it. */
ZT_API void ztVPSetOrderZCounter(ztViewPortD* vp, int order);
/* Sets every order value and the counter to 0. */
ZT_API void ztVPResetAllOrder(ztViewPortListD* list);
/* Makes vp the current viewport and sets glViewport to its pixel rectangle (null: no current viewport). */
ZT_API void ztVPSetCurrent(ztViewPortListD* list, ztViewPortD* vp);
/* The list's current viewport, or null. */
ZT_API ztViewPortD* ztVPGetCurrent(ztViewPortListD* list);
/* Makes the first viewport current (glViewport); nothing for an empty list. */
ZT_API void ztVPFirstIsCurrent(ztViewPortListD* list);
/* Makes the last viewport current (glViewport); nothing for an empty list. */
ZT_API void ztVPLastIsCurrent(ztViewPortListD* list);
/* Makes the current viewport's next current, the first after the last; nothing without a current one. */
ZT_API void ztVPNextIsCurrent(ztViewPortListD* list);
/* Makes the current viewport's previous current, the last before the first; nothing without a current one. */
ZT_API void ztVPPreviousIsCurrent(ztViewPortListD* list);
/* Makes every viewport of the list invisible. */
ZT_API void ztVPSetAllInvisible(ztViewPortListD* list);
/* Makes every viewport invisible, then the listed ones (ending with a null) visible. */
ZT_API void ztVPSetAllInvisibleExcept(ztViewPortListD* list, ...);
/* Makes every viewport invisible, then vp visible; nothing when vp is null. */
ZT_API void ztVPSetVisibleAlone(ztViewPortListD* list, ztViewPortD* vp);
/* 1 when the point lies in the viewport's pixel rectangle, edges included; else 0. */
ZT_API int ztVPPointIn(ztViewPortD* vp, int x, int y);
/* The topmost viewport containing the point (largest order, later wins ties), or null. */
ZT_API ztViewPortD* ztVPSelect(ztViewPortListD* list, int x, int y);
/* The topmost viewport accepted by the predicate and containing the point, or null. */
ZT_API ztViewPortD* ztVPSelectMatch(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate);
/* The first viewport in list order accepted by the predicate and containing the point, or null. */
ZT_API ztViewPortD* ztVPSelectCustom(ztViewPortListD* list, int x, int y, ztViewPortPredicateD predicate);

ZT_EXTERN_C_END

#endif
