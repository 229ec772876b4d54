/* Preloaded into the game by the tests, this hides one shared library from
 * dlopen, as on a machine where it is not installed: every dlopen of a file
 * name containing $HIDE_LIBRARY fails. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdlib.h>
#include <string.h>

void* dlopen(const char* file, int mode) {
    static void* (*next)(const char*, int) = NULL;
    if (next == NULL) next = (void* (*)(const char*, int))dlsym(RTLD_NEXT, "dlopen");
    const char* hidden = getenv("HIDE_LIBRARY");
    if (file != NULL && hidden != NULL && *hidden != '\0' && strstr(file, hidden) != NULL) return NULL;
    return next(file, mode);
}
