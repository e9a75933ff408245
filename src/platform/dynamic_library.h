#pragma once

#include <string>

// One loaded shared library: the handle is owned by exactly one object and closed exactly once,
// when that object ends or unload() is called.
class DynamicLibrary {
public:
    DynamicLibrary() = default;
    // Loads the file at once and keeps its symbols to itself (RTLD_NOW | RTLD_LOCAL); a name
    // without a "/" goes through the dynamic loader's own search. isLoaded() tells whether it
    // worked.
    explicit DynamicLibrary(const std::string& file);
    ~DynamicLibrary();

    DynamicLibrary(const DynamicLibrary&) = delete;
    DynamicLibrary& operator=(const DynamicLibrary&) = delete;
    DynamicLibrary(DynamicLibrary&& other) noexcept;
    DynamicLibrary& operator=(DynamicLibrary&& other) noexcept;

    bool isLoaded() const { return handle_ != nullptr; }

    // The address of an exported symbol, or nullptr when the library lacks it (or is not loaded).
    void* symbol(const char* name) const;
    // The same, typed as the function pointer the caller expects.
    template <typename Function> Function function(const char* name) const {
        return reinterpret_cast<Function>(symbol(name));
    }

    void unload();

private:
    void* handle_ = nullptr;
};
