/* An engine library that hangs as a card folder on a stalled network share does: each object it
   is asked for opens the named pipe that KARTOTEKA_STALLING_PIPE names and waits there, in the
   kernel, until a test opens the pipe's other end. Then it answers that it has no such class.
   Loading it does not wait: only the reading of a card does. */
#include "engine_stub.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

static void beforeCreateObject(void) {
    const char* pipe = getenv("KARTOTEKA_STALLING_PIPE");
    if (pipe == 0)
        return;
    int fd = open(pipe, O_RDONLY);
    if (fd >= 0)
        close(fd);
}

static uint32_t answerInterfaceType(void) {
    return 0; /* the tables of today's engine */
}
