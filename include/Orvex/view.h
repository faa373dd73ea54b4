/* Orvex public section: view (included by Orvex.h). */
#ifndef ORVEX_SECTION_VIEW_H
#define ORVEX_SECTION_VIEW_H

ZT_EXTERN_C_BEGIN

/* Light list head embedded in worlds, scenes and objects. */
struct ztLightListD {
  int count;        /* number of lights */
  ztLightD* first;  /* first light */
  ztLightD* last;   /* last light */
};

/* Camera list head embedded in the world. */
struct ztCameraListD {
  int count;          /* number of cameras */
  ztCameraD* first;   /* first camera */
  ztCameraD* last;    /* last camera */
  ztCameraD* active;  /* the world's active camera */
};

ZT_EXTERN_C_END

#endif
