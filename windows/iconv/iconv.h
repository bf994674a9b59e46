/* A small iconv for the Windows build, over Win32's own code page conversions. FreeXL needs an
 * iconv and Debian has none built for MinGW. It converts from the code pages FreeXL names (ASCII,
 * CPnnn, UTF-16LE, MacRoman) to UTF-8, the only target FreeXL asks for. */
#ifndef KIVOADD_ICONV_H
#define KIVOADD_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef void* iconv_t;

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif
