/* Orvex public section: overlay (included by Orvex.h). */
#ifndef ORVEX_SECTION_OVERLAY_H
#define ORVEX_SECTION_OVERLAY_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
