/* Orvex public section: scene (included by Orvex.h). */
#ifndef ORVEX_SECTION_SCENE_H
#define ORVEX_SECTION_SCENE_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
