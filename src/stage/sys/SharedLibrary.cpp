/*
 * Wraps dlopen and dlsym, turning their failures into an error string for the caller.
 */
#include "stage/sys/SharedLibrary.h"

#include <dlfcn.h>

namespace stage {
namespace {

std::string loaderMessage(const std::string& fallback) {
    // dlerror() also clears the pending message, so it is read once and kept; the fallback covers
    // a null answer.
    const char* message = dlerror();
    return message ? message : fallback;
}

}  // namespace

std::optional<SharedLibrary> SharedLibrary::open(const char* name, std::string& error) {
    // RTLD_NOW resolves every function at open, so a missing dependency fails here and not at a
    // later call.
    void* handle = dlopen(name, RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        error = loaderMessage(std::string("cannot open ") + name);
        return std::nullopt;
    }
    return SharedLibrary(handle);
}

void* SharedLibrary::lookup(const char* symbol, std::string& error) const {
    // Drops any older message, so that a failure below reports its own.
    dlerror();
    void* address = dlsym(handle_, symbol);
    if (!address) error = loaderMessage(std::string("no function ") + symbol);
    return address;
}

}  // namespace stage
