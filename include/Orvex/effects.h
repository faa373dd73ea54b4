/* Orvex public section: effects (included by Orvex.h). */
#ifndef ORVEX_SECTION_EFFECTS_H
#define ORVEX_SECTION_EFFECTS_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
