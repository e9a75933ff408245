/* An engine library that hangs as a card folder on a stalled network share does: its first call
   opens the named pipe that KARTOTEKA_STALLING_PIPE names and waits there, in the kernel, until a
   test opens the pipe's other end. Then it answers as a library of the wrong kind. */
#include <fcntl.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <wchar.h>

struct Value {
    uint16_t type;
    uint16_t reserved[3];
    uint64_t value;
};

static void stall(void) {
    const char* pipe = getenv("KARTOTEKA_STALLING_PIPE");
    if (pipe == 0)
        return;
    int fd = open(pipe, O_RDONLY);
    if (fd >= 0)
        close(fd);
}

int CreateObject(const void* classId, const void* interfaceId, void** object) {
    (void)classId;
    (void)interfaceId;
    *object = 0;
    return (int)0x80040111u;
}

int GetHandlerProperty(unsigned propId, struct Value* value) {
    (void)propId;
    (void)value;
    return 0;
}

int GetModuleProp(unsigned propId, struct Value* value) {
    stall();
    (void)propId;
    memset(value, 0, sizeof *value);
    return 0;
}

wchar_t* SysAllocString(const wchar_t* text) {
    (void)text;
    return 0;
}

void SysFreeString(wchar_t* text) {
    (void)text;
}
