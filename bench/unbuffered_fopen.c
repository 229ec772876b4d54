/* Preloaded into the game by the latency benchmark: the file SDL's disk audio
 * driver writes (SDL_DISKAUDIOFILE) is opened without stdio buffering, so each
 * buffer reaches the benchmark's FIFO when the driver writes it instead of
 * waiting in stdio's buffer for the next one. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

static FILE* unbuffered(FILE* file, const char* path) {
    const char* audioFile = getenv("SDL_DISKAUDIOFILE");
    if (file != NULL && audioFile != NULL && strcmp(path, audioFile) == 0) setvbuf(file, NULL, _IONBF, 0);
    return file;
}

FILE* fopen(const char* path, const char* mode) {
    FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen");
    return unbuffered(real(path, mode), path);
}

FILE* fopen64(const char* path, const char* mode) {
    FILE* (*real)(const char*, const char*) = (FILE * (*)(const char*, const char*)) dlsym(RTLD_NEXT, "fopen64");
    return unbuffered(real(path, mode), path);
}
