/* Orvex public section: engine (included by Orvex.h). */
#ifndef ORVEX_SECTION_ENGINE_H
#define ORVEX_SECTION_ENGINE_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
