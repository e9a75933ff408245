/* A library with the object factory but without the format handler's property entry. */
int CreateObject(const void* classId, const void* interfaceId, void** object) {
    (void)classId;
    (void)interfaceId;
    *object = 0;
    return (int)0x80040111u;
}
