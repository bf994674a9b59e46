/* See iconv.h. Each call converts the whole input it is given, as FreeXL hands over whole strings:
 * input the code page cannot read fails with EILSEQ (nothing converted), a short output buffer with
 * E2BIG (nothing converted). */
#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct converter
{
    UINT from;
};

static int same(const char* a, const char* b)
{
    return _stricmp(a, b) == 0;
}

/* The Windows code page of an encoding name, or 0 when we do not know it. */
static UINT codePageOf(const char* name)
{
    if (same(name, "ASCII") || same(name, "US-ASCII"))
        return 20127;
    if (same(name, "UTF-8") || same(name, "UTF8"))
        return CP_UTF8;
    if (same(name, "UTF-16LE"))
        return 1200;
    if (same(name, "MacRoman") || same(name, "MACINTOSH"))
        return 10000;
    if ((name[0] == 'C' || name[0] == 'c') && (name[1] == 'P' || name[1] == 'p') && name[2] >= '0' && name[2] <= '9') {
        char* end = NULL;
        const unsigned long cp = strtoul(name + 2, &end, 10);
        if (*end == '\0' && cp > 0 && cp < 65536 && (cp == 1200 || IsValidCodePage((UINT)cp)))
            return (UINT)cp;
    }
    return 0;
}

iconv_t iconv_open(const char* tocode, const char* fromcode)
{
    const UINT from = codePageOf(fromcode);
    if (codePageOf(tocode) != CP_UTF8 || from == 0) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    struct converter* c = (struct converter*)malloc(sizeof *c);
    if (!c) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    c->from = from;
    return c;
}

int iconv_close(iconv_t cd)
{
    if (cd == (iconv_t)-1 || !cd)
        return -1;
    free(cd);
    return 0;
}

size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft)
{
    struct converter* c = (struct converter*)cd;
    if (cd == (iconv_t)-1 || !cd) {
        errno = EBADF;
        return (size_t)-1;
    }
    if (!inbuf || !*inbuf || !inbytesleft || *inbytesleft == 0)
        return 0; /* no shift state to reset */
    if (*inbytesleft > 0x3FFFFFFF || !outbuf || !*outbuf || !outbytesleft) {
        errno = E2BIG;
        return (size_t)-1;
    }

    WCHAR* wide = NULL;
    int wideLength = 0;
    if (c->from == 1200) {
        if (*inbytesleft % 2) {
            errno = EINVAL; /* half a code unit at the end */
            return (size_t)-1;
        }
        wideLength = (int)(*inbytesleft / 2);
        wide = (WCHAR*)malloc(sizeof(WCHAR) * (size_t)wideLength);
        if (!wide) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        memcpy(wide, *inbuf, *inbytesleft);
    } else {
        /* MB_ERR_INVALID_CHARS is refused by some code pages (the symbol and ISO-2022 ones); those
         * convert without it. */
        DWORD flags = MB_ERR_INVALID_CHARS;
        wideLength = MultiByteToWideChar(c->from, flags, *inbuf, (int)*inbytesleft, NULL, 0);
        if (wideLength == 0 && GetLastError() == ERROR_INVALID_FLAGS) {
            flags = 0;
            wideLength = MultiByteToWideChar(c->from, flags, *inbuf, (int)*inbytesleft, NULL, 0);
        }
        if (wideLength <= 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        wide = (WCHAR*)malloc(sizeof(WCHAR) * (size_t)wideLength);
        if (!wide) {
            errno = ENOMEM;
            return (size_t)-1;
        }
        MultiByteToWideChar(c->from, flags, *inbuf, (int)*inbytesleft, wide, wideLength);
    }

    const int utf8Length = wideLength == 0 ? 0
        : WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, NULL, 0, NULL, NULL);
    if (wideLength > 0 && utf8Length <= 0) {
        free(wide);
        errno = EILSEQ; /* a lone surrogate in UTF-16 input */
        return (size_t)-1;
    }
    if ((size_t)utf8Length > *outbytesleft) {
        free(wide);
        errno = E2BIG;
        return (size_t)-1;
    }
    if (utf8Length > 0)
        WideCharToMultiByte(CP_UTF8, WC_ERR_INVALID_CHARS, wide, wideLength, *outbuf, utf8Length, NULL, NULL);
    free(wide);
    *inbuf += *inbytesleft;
    *inbytesleft = 0;
    *outbuf += utf8Length;
    *outbytesleft -= (size_t)utf8Length;
    return 0;
}

const char* locale_charset(void)
{
    static char name[16];
    _snprintf(name, sizeof name - 1, "CP%u", GetACP());
    return name;
}
