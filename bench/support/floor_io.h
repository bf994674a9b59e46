/* What the plain C floor programs of the benchmarks share: reading their input whole and the clock
 * they time their own work with. */
#pragma once

#include <stdio.h>
#include <stdlib.h>
#include <time.h>

/* The whole file, with a closing NUL; NULL when it cannot be read. */
static inline char* floor_read_all(const char* path, long* size)
{
    FILE* f = fopen(path, "rb");
    if (!f)
        return NULL;
    fseek(f, 0, SEEK_END);
    *size = ftell(f);
    fseek(f, 0, SEEK_SET);
    char* data = malloc((size_t)*size + 1);
    if (data && fread(data, 1, (size_t)*size, f) != (size_t)*size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    if (data)
        data[*size] = '\0';
    return data;
}

static inline double floor_seconds(void)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return (double)t.tv_sec + (double)t.tv_nsec / 1e9;
}
