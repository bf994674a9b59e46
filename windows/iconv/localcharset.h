/* FreeXL includes this header on Windows and its configure looks for locale_charset; FreeXL itself
 * never calls it. */
#ifndef KIVOADD_LOCALCHARSET_H
#define KIVOADD_LOCALCHARSET_H

#ifdef __cplusplus
extern "C" {
#endif

const char* locale_charset(void);

#ifdef __cplusplus
}
#endif

#endif
