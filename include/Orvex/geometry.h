/* Orvex public section: geometry (included by Orvex.h). */
#ifndef ORVEX_SECTION_GEOMETRY_H
#define ORVEX_SECTION_GEOMETRY_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
