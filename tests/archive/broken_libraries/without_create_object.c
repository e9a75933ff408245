/* A library that looks like a format library but lacks the object factory. */
int GetHandlerProperty(unsigned propId, void* value) {
    (void)propId;
    (void)value;
    return 0;
}
