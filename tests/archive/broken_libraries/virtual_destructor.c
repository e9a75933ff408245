/* A library built the old way: it says that its IUnknown carries a virtual destructor. */
#include "engine_stub.h"

static void beforeCreateObject(void) {}

static uint32_t answerInterfaceType(void) {
    return 1; /* a virtual destructor in IUnknown */
}
