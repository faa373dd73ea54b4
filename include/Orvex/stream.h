/* Orvex public section: stream (included by Orvex.h). */
#ifndef ORVEX_SECTION_STREAM_H
#define ORVEX_SECTION_STREAM_H

ZT_EXTERN_C_BEGIN

ZT_EXTERN_C_END

#endif
