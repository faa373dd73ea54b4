/* Orvex public section: particle systems and animated grounds (included by Orvex.h). */
#ifndef ORVEX_SECTION_EFFECTS_H
#define ORVEX_SECTION_EFFECTS_H

ZT_EXTERN_C_BEGIN

/* ==== Particle systems ==================================================================== */

#define ZT_PARTICLE_RUNNING 0          /* state: emitting and updating */
#define ZT_PARTICLE_FINISHING 1        /* state: no emission; stops when no particle lives */
#define ZT_PARTICLE_STOPPED 2          /* state: no update, not drawn */
#define ZT_PARTICLE_TIMED 3            /* state: runs for one lifetime, then finishes */

#define ZT_PARTICLE_DRAW_SMOOTH_POINTS 0x01u /* draw flag: smooth, distance-attenuated points */
#define ZT_PARTICLE_DRAW_STREAKS 0x02u       /* draw flag: streaks along the velocity */
#define ZT_PARTICLE_DRAW_QUADS 0x04u         /* draw flag: camera-facing quads */
#define ZT_PARTICLE_DRAW_TRIANGLES 0x08u     /* draw flag: one triangle per particle */
#define ZT_PARTICLE_DRAW_OBJECTS 0x10u       /* draw flag: attached objects */
#define ZT_PARTICLE_DRAW_POINTS 0x40u        /* draw flag: vertex-array points */
#define ZT_PARTICLE_DRAW_SPRITES 0x80u       /* draw flag: point sprites */
#define ZT_PARTICLE_DRAW_LINE_STRIPS 0x100u  /* draw flag: line strips joining pairs */

#define ZT_PARTICLE_KEYS_ALTERNATE 0x1u      /* key flag: every second quad or object turns the other way */
#define ZT_PARTICLE_KEYS_RANDOM_SIGN 0x2u    /* key flag: quads turn with a random sign */

#define ZT_PARTICLE_SHAPE_LINE 5             /* emitter shape: along the direction */
#define ZT_PARTICLE_SHAPE_ELLIPSE 10         /* emitter shape: ellipse in the emitter basis */
#define ZT_PARTICLE_SHAPE_RECTANGLE 20       /* emitter shape: rectangle in the emitter basis */
#define ZT_PARTICLE_SHAPE_AXIS_RECTANGLE 25  /* emitter shape: axis-aligned rectangle */
#define ZT_PARTICLE_SHAPE_RING 30            /* emitter shape: outwards from an elliptic ring */
#define ZT_PARTICLE_SHAPE_SPHERE 40          /* emitter shape: outwards from an ellipsoid surface */
#define ZT_PARTICLE_SHAPE_MESH 50            /* emitter shape: faces of a mesh model */
#define ZT_PARTICLE_SHAPE_BOX 70             /* emitter shape: inside a box */
#define ZT_PARTICLE_SHAPE_SCATTER 80         /* emitter shape: scattered in an ellipsoid, random signs */

#define ZT_PARTICLE_CORNER_NORMALS 0x1u      /* behaviour: mesh emission along the corner normals */
#define ZT_PARTICLE_FACES_IN_ORDER 0x8u      /* behaviour: mesh emission from faces in order */
#define ZT_PARTICLE_SPREAD_ALONG_PATH 0x10u  /* behaviour: spread one step's births along the emitter's path */
#define ZT_PARTICLE_BURST 0x400u             /* behaviour: burst emission */
#define ZT_PARTICLE_CONTINUOUS 0x800u        /* behaviour: continuous emission */

#define ZT_COLLIDER_DISC 12                  /* collider kind: horizontal disc */
#define ZT_ATTRACTOR_PULL 1                  /* attractor mode: velocity pulled towards the attractor */
#define ZT_ATTRACTOR_SCALE 2                 /* attractor mode: velocity scaled */

/* Creation parameters of a particle system: the 52 words ztSetCustomParticle copies. */
typedef struct ztParticleParamsD {
  int state;                 /* ZT_PARTICLE_RUNNING .. ZT_PARTICLE_TIMED (0) */
  unsigned drawFlags;        /* styles drawn, ZT_PARTICLE_DRAW_... (1) */
  float lineWidth;           /* streaks and line strips (0) */
  float pointSize;           /* points; minimum of smooth points; base size of quads (1) */
  float maxPointSize;        /* largest smooth point, also its glPointSize (1) */
  float attenuation[3];      /* smooth points: constant, linear, quadratic (1, 0, 0) */
  ztVector3D gravity;        /* added to every velocity each step (0, 0, 0) */
  float damping;             /* velocity factor each step (1) */
  float jitterTime;          /* seconds after birth during which jitter is added (0) */
  ztVector3D jitter;         /* random velocity jitter amplitude per axis (0, 0, 0) */
  int activeCount;           /* particles updated and drawn (1000) */
  int capacity;              /* particles allocated (1000) */
  int sizeKeyCount;          /* size keys: x, y, z scale or streak length (2) */
  int colorKeyCount;         /* RGBA colour keys (2) */
  int secondColorKeyCount;   /* RGBA colour keys of streak tails (0) */
  int rotationKeyCount;      /* rotation keys in degrees, for attached objects (0) */
  unsigned keyFlags;         /* ZT_PARTICLE_KEYS_... (0) */
  int emitterShape;          /* ZT_PARTICLE_SHAPE_... (40) */
  unsigned behaviourFlags;   /* ZT_PARTICLE_BURST, ZT_PARTICLE_CONTINUOUS, ... (0x810) */
  ztVector3D emitterPosition; /* where particles are born (0, 0, 0) */
  ztVector3D direction;      /* emission direction (0, 0, 0) */
  ztVector3D extent;         /* shape sizes along x, y, z (100, 100, 100) */
  float spreadLength;        /* random offset along the direction, or radial scale (0) */
  float speed;               /* initial speed (100) */
  float reserved0;           /* not read by the particle code (1) */
  float speedJitter;         /* random speed variation amplitude (0) */
  int reserved1;             /* not read by the particle code (0) */
  float period;              /* burst interval; time to emit the active count continuously (8.1) */
  float emissionOffset;      /* added to the continuous emission count (0) */
  ztVector3D randomForce;    /* amplitude of each particle's private constant force (0, 0, 0) */
  float lifetime;            /* seconds a particle lives; running time of the timed state (8) */
  float lifetimeVariation;   /* a particle lives lifetime - random * variation (0) */
  int meshSource;            /* 1: the mesh shape emits from meshModel (0) */
  int reserved2;             /* not read by the particle code (0) */
  ztModelNodeD* meshModel;   /* model whose independent-triangles mesh the mesh shape uses */
  int colliderCount;         /* colliders (0) */
  int attractorCount;        /* attractors (0) */
  int attachedCount;         /* attached object slots (0) */
} ztParticleParamsD;

/* A collider of a particle system (element type 6800). */
typedef struct ztParticleColliderD {
  int kind;            /* ZT_COLLIDER_DISC collides; other kinds never do */
  ztVector3D center;   /* centre of the disc */
  float radius;        /* radius of the disc */
  float bounceDivisor; /* the vertical speed is divided by this on a bounce */
} ztParticleColliderD;

/* An attractor of a particle system (element type 6900): an outer and an inner zone. */
typedef struct ztParticleAttractorD {
  ztVector3D position;  /* centre */
  int outerMode;        /* ZT_ATTRACTOR_... outside the inner radius (1) */
  int innerMode;        /* ZT_ATTRACTOR_... inside the inner radius (1) */
  float outerFactor;    /* outer velocity factor (1) */
  float innerFactor;    /* inner velocity factor (1) */
  float outerRadius;    /* no effect beyond this distance */
  float innerRadius;    /* boundary of the inner zone */
  float outerStrength;  /* outer pull */
  float innerStrength;  /* inner pull */
  float reserved0;      /* spare */
  float outerFalloffA;  /* outer weight 1 / ((1 - t) a + b): a */
  float outerFalloffB;  /* outer weight: b (1) */
  float reserved1;      /* spare */
  float innerFalloffA;  /* inner weight 1 / ((1 - t) a + b): a */
  float innerFalloffB;  /* inner weight: b (1) */
} ztParticleAttractorD;

/* Host callback on one particle of a system. */
typedef void (*ztParticleCallbackD)(ztParticleSystemD* system, int particle);
/* Host callback around placing the attached object of a slot on a particle. */
typedef void (*ztParticleAttachCallbackD)(ztParticleSystemD* system, int particle, int slot);

/* A particle system (type 100400): the content of a model node of kind 1000. */
struct ztParticleSystemD {
  int slot;                  /* position in a database list, -1 when in none */
  int type;                  /* type code 100400 */
  int state;                 /* ZT_PARTICLE_RUNNING .. ZT_PARTICLE_TIMED */
  unsigned drawFlags;        /* styles drawn, ZT_PARTICLE_DRAW_... */
  float lineWidth;           /* streaks and line strips */
  float pointSize;           /* points; minimum of smooth points; base size of quads */
  float maxPointSize;        /* largest smooth point */
  float attenuation[3];      /* smooth points: constant, linear, quadratic */
  ztVector3D gravity;        /* added to every velocity each step */
  float damping;             /* velocity factor each step */
  float jitterTime;          /* seconds after birth during which jitter is added */
  ztVector3D jitter;         /* random velocity jitter amplitude */
  int activeCount;           /* particles updated and drawn */
  int capacity;              /* particles allocated in the arrays below */
  ztVector3D* positions;     /* owned, capacity entries */
  ztVector3D* previousPositions; /* owned, capacity entries */
  ztVector3D* forces;        /* owned, capacity entries: private constant forces */
  ztVector3D* velocities;    /* owned, capacity entries */
  float* lives;              /* owned, capacity entries: remaining life, 0 = dead */
  int sizeKeyCount;          /* entries of sizeKeys */
  ztVector3D* sizeKeys;      /* owned size keys */
  int colorKeyCount;         /* entries of colorKeys */
  ztC4FD* colorKeys;         /* owned colour keys */
  int secondColorKeyCount;   /* entries of secondColorKeys */
  ztC4FD* secondColorKeys;   /* owned colour keys of streak tails */
  int rotationKeyCount;      /* entries of rotationKeys */
  ztVector3D* rotationKeys;  /* owned rotation keys, degrees */
  unsigned keyFlags;         /* ZT_PARTICLE_KEYS_... */
  int emitterShape;          /* ZT_PARTICLE_SHAPE_... */
  unsigned behaviourFlags;   /* ZT_PARTICLE_BURST, ZT_PARTICLE_CONTINUOUS, ... */
  ztVector3D emitterBasis[3]; /* emitter x, y and z axes (identity), rotated with the model */
  ztVector3D emitterPosition; /* where particles are born */
  ztVector3D direction;      /* emission direction */
  ztVector3D extent;         /* shape sizes along x, y, z */
  float spreadLength;        /* random offset along the direction, or radial scale */
  float speed;               /* initial speed */
  float reserved0;           /* not read by the particle code */
  float speedJitter;         /* random speed variation amplitude */
  int reserved1;             /* not read by the particle code */
  float period;              /* burst interval; time to emit the active count continuously */
  float emissionOffset;      /* added to the continuous emission count */
  ztVector3D randomForce;    /* amplitude of each particle's private constant force */
  float lifetime;            /* seconds a particle lives */
  float lifetimeVariation;   /* a particle lives lifetime - random * variation */
  int meshSource;            /* 1: the mesh shape emits from meshModel */
  int reserved2;             /* not read by the particle code */
  ztModelNodeD* meshModel;   /* model whose independent-triangles mesh the mesh shape uses */
  int colliderCount;         /* entries of colliders */
  ztParticleColliderD* colliders; /* owned array (element type 6800) */
  int attractorCount;        /* entries of attractors */
  ztParticleAttractorD* attractors; /* owned array (element type 6900) */
  int attachedCount;         /* attached object slots in the four arrays below */
  ztObjectNodeD** attachedObjects; /* owned array of object references */
  ztVector3D** attachedPositions;  /* owned array of pointers that receive particle positions */
  uint8_t* attachedDrawAlways; /* owned array: draw the slot's object even for dead particles */
  uint8_t* attachedPlaced;   /* owned array: place the object at its particle */
  ztParticleCallbackD beforeUpdate;    /* host's, before a particle's update */
  ztParticleCallbackD afterUpdate;     /* host's, after a particle's update */
  ztParticleCallbackD integrate;       /* host's; replaces the built-in integration */
  ztParticleCallbackD beforeIntegrate; /* host's, before integration */
  ztParticleAttachCallbackD beforeAttach; /* host's, before an attached object is placed */
  ztParticleAttachCallbackD afterAttach;  /* host's, after an attached object is placed */
  ztParticleCallbackD beforeDrawObject;   /* host's, before an attached object is drawn */
  ztParticleCallbackD afterDrawObject;    /* host's, after an attached object is drawn */
  float lastStepTime;        /* elapsed time of the last step */
  float burstClock;          /* time since the last burst */
  float emissionAccumulator; /* continuous emission carried between steps */
  float timedClock;          /* running time in the timed state */
  float totalTime;           /* sum of all steps */
  ztVector3D previousEmitterPosition; /* emitter position of the previous step */
  ztVector3D stepEmitterPosition;     /* emitter position at the start of the step */
  ztVector3D emitterPositionCopy;     /* copy of the emitter position */
  int meshFace;              /* current face of the mesh shape */
};

/* Fills a particle parameter record with its defaults; null does nothing. */
ZT_API void ztInitParticleParams(ztParticleParamsD* params);

/* ==== Animated grounds ==================================================================== */

#define ZT_XGROUND_COLORS 0x1u          /* flag: the parameters supply the four colours */
#define ZT_XGROUND_TEXTURE 0x2u         /* flag: the parameters supply the texture */
#define ZT_XGROUND_BLEND 0x4u           /* flag: the parameters supply the blend block */
#define ZT_XGROUND_SECOND_TEXTURE 0x8u  /* flag: the parameters supply the second texture */
#define ZT_XGROUND_CALLBACK 0x10u       /* flag: the parameters supply the callback */
#define ZT_XGROUND_QUAD 0x100000u       /* flag: draw the screen quad */
#define ZT_XGROUND_STARS 0x200000u      /* flag: draw the star field */

#define ZT_XGROUND_NOT_IN_DATABASE 0x1u /* ztCreateXGround flag: keep it out of the database */
#define ZT_XGROUND_MAX_STARS 1000000    /* largest count of stars, dots or streaks of a ground */

#define ZT_XGROUND_STRETCH 0            /* layout: the quad fills the viewport */
#define ZT_XGROUND_FIT 1                /* layout: the image fitted and centred */
#define ZT_XGROUND_CENTRED 2            /* layout: the image at its size, centred */
#define ZT_XGROUND_TILED 3              /* layout: the image tiled from the origin */
#define ZT_XGROUND_BOTTOM_RIGHT 4       /* layout: the image at its size, bottom right */

/* Host drawing callback of a ground. */
typedef void (*ztXGroundCallbackD)(void* argument);

/* Creation parameters of an animated ground. */
typedef struct ztXGroundParamsD {
  unsigned flags;            /* ZT_XGROUND_... : what is supplied and what is drawn */
  int enabled;               /* 0: the ground draws nothing (1) */
  ztC4FD colors[4];          /* corners 1 to 4 of the quad */
  ztBlendD blend;            /* blend block (initialised) */
  ztTextureD* texture;       /* texture of the quad */
  ztTextureD* secondTexture; /* copied with ZT_XGROUND_SECOND_TEXTURE; not drawn */
  int reserved;              /* not read, not copied */
  void* callbackArgument;    /* given to the callback */
  ztXGroundCallbackD callback; /* host drawing function */
  int fixedStarCount;        /* star field: fixed stars */
  int dotCount;              /* star field: dots flying out from the centre */
  int streakCount;           /* star field: streaks */
  float dotBrightness;       /* brightness factor of dots */
  float dotSpeed;            /* random speed range of dots */
  float streakBrightness;    /* brightness factor of streaks */
  float streakSpeed;         /* random speed range of streaks */
  float streakTail;          /* tail length factor */
  float streakStartRadius;   /* distance from the centre where streaks start */
  float fixedStarSize;       /* point size of fixed stars */
  float dotSize;             /* point size of dots */
  float streakWidth;         /* line width of streaks */
} ztXGroundParamsD;

/* An animated ground (type 200400): a 2D layer behind or in front of a viewport. */
struct ztXGroundD {
  int slot;                  /* position in the database list, -1 when in none */
  int type;                  /* type code 200400 */
  unsigned flags;            /* ZT_XGROUND_... */
  int layout;                /* ZT_XGROUND_STRETCH .. ZT_XGROUND_BOTTOM_RIGHT, set by the host */
  int enabled;               /* 0: the ground draws nothing (1) */
  ztC4FD colors[4];          /* corners 1 to 4 of the quad */
  ztBlendD blend;            /* blend block */
  ztTextureD* texture;       /* texture of the quad (a reference) */
  ztTextureD* secondTexture; /* second texture (a reference) */
  void* callbackArgument;    /* given to the callback */
  ztXGroundCallbackD callback; /* host drawing function */
  int fixedStarCount;        /* fixed stars */
  int dotCount;              /* dots */
  int streakCount;           /* streaks */
  int starsPlaced;           /* 1 once the fixed stars have been placed */
  ztVector2D* fixedStarPositions; /* owned, one per fixed star */
  ztVector2D* dotPositions;  /* owned, one per dot */
  ztVector2D* streakPositions; /* owned, two per streak: head, tail */
  ztVector2D* dotVelocities; /* owned, one per dot */
  ztVector2D* streakVelocities; /* owned, one per streak */
  ztC4UBD* fixedStarColors;  /* owned, one per fixed star */
  ztC4UBD* dotColors;        /* owned, one per dot */
  ztC4UBD* streakColors;     /* owned, two per streak: head, tail */
  uint8_t* dotAlive;         /* owned, one per dot */
  uint8_t* streakAlive;      /* owned, one per streak */
  float dotBrightness;       /* brightness factor of dots */
  float dotSpeed;            /* random speed range of dots */
  float streakBrightness;    /* brightness factor of streaks */
  float streakSpeed;         /* random speed range of streaks */
  float streakTail;          /* tail length factor */
  float streakStartRadius;   /* distance from the centre where streaks start */
  float fixedStarSize;       /* point size of fixed stars */
  float dotSize;             /* point size of dots */
  float streakWidth;         /* line width of streaks */
  ztXGroundD* next;          /* next ground in a viewport's list */
  ztXGroundD* previous;      /* previous ground in a viewport's list */
};

/* Fills ground parameters: all zero, enabled 1, the blend block initialised; null does nothing. */
ZT_API void ztInitXGroundParams(ztXGroundParamsD* params);
/* Creates a ground from parameters (ZT_XGROUND_NOT_IN_DATABASE keeps it out of the current
 * engine's database); null for null params, a star count below 0 or above ZT_XGROUND_MAX_STARS,
 * or a failed allocation (nothing is left behind then). */
ZT_API ztXGroundD* ztCreateXGround(ztXGroundParamsD* params, unsigned flags);
/* Creates a ground from a preset (1 grey quad, 2 blended grey quad, 3 star field); null for an
 * unknown preset or a failed creation. */
ZT_API ztXGroundD* ztCreatePresetXGround(int preset, unsigned flags);
/* Appends a ground to a ground list; nothing for null or a ground already in a list. */
ZT_API void ztAddXGround(ztXGroundListD* list, ztXGroundD* ground);
/* Removes a ground from a list: 1, or -100 for null, an empty list or a ground not in it. */
ZT_API int ztSubXGround(ztXGroundListD* list, ztXGroundD* ground);
/* Advances a ground's star field by one step (dt is not used); nothing without the star flag. */
ZT_API void ztNextStepXGround(ztXGroundD* ground, float dt);

/* Makes a particle system (a new one when null) a model's content as kind 1000; null for a null model. */
ZT_API ztParticleSystemD* ztAddParticleToModel(ztModelNodeD* model, ztParticleSystemD* system);

ZT_EXTERN_C_END

#endif
