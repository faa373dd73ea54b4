/* Orvex public section: image (included by Orvex.h). */
#ifndef ORVEX_SECTION_IMAGE_H
#define ORVEX_SECTION_IMAGE_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
