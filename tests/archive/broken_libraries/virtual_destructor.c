/* A library built the old way: it says that its IUnknown carries a virtual destructor. */
#include <stdint.h>
#include <string.h>
#include <wchar.h>

struct Value {
    uint16_t type;
    uint16_t reserved[3];
    uint64_t value;
};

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
    memset(value, 0, sizeof *value);
    if (propId == 0) {
        value->type = 19; /* VT_UI4 */
        value->value = 1; /* a virtual destructor in IUnknown */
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
