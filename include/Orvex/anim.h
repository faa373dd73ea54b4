/* Orvex public section: key frames, time lines and animation records (included by Orvex.h). */
#ifndef ORVEX_SECTION_ANIM_H
#define ORVEX_SECTION_ANIM_H

ZT_EXTERN_C_BEGIN

#define ZT_PLAY_STOPPED 0            /* time line play mode: stopped */
#define ZT_PLAY_FORWARD_ONCE 1       /* play mode: forwards, stops at the last key frame */
#define ZT_PLAY_FORWARD_LOOP 2       /* play mode: forwards, wraps to the start */
#define ZT_PLAY_BACKWARD_ONCE 3      /* play mode: backwards, stops at the first key frame */
#define ZT_PLAY_BACKWARD_LOOP 4      /* play mode: backwards, wraps to the end */
#define ZT_INTERPOLATE_STEP 0        /* time line interpolation: hold each key frame's value */
#define ZT_INTERPOLATE_LINEAR 1      /* interpolation: linear between two key frames */
#define ZT_INTERPOLATE_CATMULL_ROM 2 /* interpolation: uniform Catmull-Rom over four key frames */

/* A key frame: a time and the host's three-float value at that time. */
struct ztKeyFrameD {
  float time;            /* in the unit of the time line's clock */
  float* value;          /* three floats, owned by the host */
  ztKeyFrameD* next;     /* next key frame (later time) */
  ztKeyFrameD* previous; /* previous key frame */
};

/* A list of key frames ordered by time, shared by the time lines that use it. */
struct ztKeyFrameListD {
  int count;             /* number of key frames */
  ztKeyFrameD* cursor;   /* where the next bracket search starts; null: at the first */
  ztKeyFrameD* first;    /* earliest key frame */
  ztKeyFrameD* last;     /* latest key frame */
  ztUseCountD useCount;  /* number of time lines using the list */
};

/* A time line: a clock that plays a key-frame list into a three-float target. */
struct ztTimeLineD {
  float time;                 /* the clock (0) */
  int playMode;               /* ZT_PLAY_... (0) */
  int interpolation;          /* ZT_INTERPOLATE_... (1) */
  int reserved;               /* not used */
  int valueType;              /* 5200 or 5300; any other value writes nothing */
  float* target;              /* three floats the value is written into */
  ztKeyFrameListD* keyFrames; /* shared key-frame list, released by use count */
  int advanced;               /* 1 once advanced in the current ztAnimate tick */
  ztTimeLineD* next;          /* next time line of the animation record */
  ztTimeLineD* previous;      /* previous time line of the animation record */
};

/* List head of an animation record's time lines. */
typedef struct ztTimeLineListD {
  int count;          /* number of time lines */
  ztTimeLineD* first; /* first time line */
  ztTimeLineD* last;  /* last time line */
} ztTimeLineListD;

/* Per-tick host callback of an animation record: the record and the time step. */
typedef void (*ztAnimationCallbackD)(ztAnimationD* animation, float timeStep);

/* An animation record (type 200900): time lines linked to a node; owns its time lines. */
struct ztAnimationD {
  int slot;                      /* position in the database list, -1 when in none */
  int type;                      /* type code 200900 */
  int enabled;                   /* 0: ztAnimateNode does nothing (1) */
  ztTimeLineListD timeLines;     /* the time lines */
  int ownerKind;                 /* type code of the node it is linked to, 0 when none */
  void* owner;                   /* that node */
  ztAnimationCallbackD callback; /* called at every ztAnimateNode; may be null */
  int reserved[4];               /* not used */
};

ZT_EXTERN_C_END

#endif
