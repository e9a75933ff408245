/* The exports of an engine library that makes no objects, for the tests' stand-ins of 7z.so.
   A stub includes this once and defines the two functions that set it apart:
   beforeCreateObject (called first in every CreateObject) and answerInterfaceType (the value
   GetModuleProp gives for property 0: 0 for tables without a virtual destructor, 1 with one). */
#include <stdint.h>
#include <string.h>
#include <wchar.h>

struct Value {
    uint16_t type;
    uint16_t reserved[3];
    uint64_t value;
};

static void beforeCreateObject(void);
static uint32_t answerInterfaceType(void);

int CreateObject(const void* classId, const void* interfaceId, void** object) {
    (void)classId;
    (void)interfaceId;
    beforeCreateObject();
    *object = 0;
    return (int)0x80040111u; /* class not available */
}

int GetHandlerProperty(unsigned propId, struct Value* value) {
    (void)propId;
    (void)value;
    return 0;
}

int GetModuleProp(unsigned propId, struct Value* value) {
    memset(value, 0, sizeof *value);
    if (propId == 0) {
        value->type = 19; /* VT_UI4 */
        value->value = answerInterfaceType();
    }
    return 0;
}

wchar_t* SysAllocString(const wchar_t* text) {
    (void)text;
    return 0;
}

void SysFreeString(wchar_t* text) {
    (void)text;
}
