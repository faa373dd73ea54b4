/* Orvex public section: anim (included by Orvex.h). */
#ifndef ORVEX_SECTION_ANIM_H
#define ORVEX_SECTION_ANIM_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
