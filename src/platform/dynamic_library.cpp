#include "platform/dynamic_library.h"

#include <dlfcn.h>

#include <utility>

DynamicLibrary::DynamicLibrary(const std::string& file) {
    // Not RTLD_DEEPBIND: AddressSanitizer refuses it, and our executable exports nothing the
    // library could bind to by mistake.
    handle_ = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
}

DynamicLibrary::~DynamicLibrary() {
    unload();
}

DynamicLibrary::DynamicLibrary(DynamicLibrary&& other) noexcept
    : handle_(std::exchange(other.handle_, nullptr)) {}

DynamicLibrary& DynamicLibrary::operator=(DynamicLibrary&& other) noexcept {
    if (this != &other) {
        unload();
        handle_ = std::exchange(other.handle_, nullptr);
    }
    return *this;
}

void* DynamicLibrary::symbol(const char* name) const {
    if (handle_ == nullptr)
        return nullptr;
    return dlsym(handle_, name);
}

void DynamicLibrary::unload() {
    if (handle_ != nullptr)
        dlclose(std::exchange(handle_, nullptr));
}
