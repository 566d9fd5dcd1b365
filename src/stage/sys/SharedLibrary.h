#pragma once
// A shared library opened at run time, with its functions looked up by name. The player opens the
// libraries that its first frame does not need this way: they stay out of the program's own start
// (and out of the symbol scope every later library is linked against) and can load on another
// thread. An opened library is never closed.

#include <optional>
#include <string>

namespace stage {

class SharedLibrary {
public:
    // Nothing, with the loader's message in error, when the library cannot be opened.
    static std::optional<SharedLibrary> open(const char* name, std::string& error);

    // Sets slot to the named function; false, with the loader's message in error, when it is missing.
    template <class Function>
    bool bind(Function*& slot, const char* symbol, std::string& error) const {
        slot = reinterpret_cast<Function*>(lookup(symbol, error));
        return slot != nullptr;
    }

private:
    explicit SharedLibrary(void* handle) : handle_(handle) {}
    void* lookup(const char* symbol, std::string& error) const;
    void* handle_;
};

// A library's functions as a struct of pointers, with why it could not be opened.
struct LibraryFunctions {
    std::string error;  // empty when the library opened and every function was found

    bool loaded() const { return error.empty(); }
};

// Functions (a LibraryFunctions) filled by bindAll from the named library; when it cannot be opened
// or a function is missing, only the error is set, after the label.
template <class Functions>
Functions openLibrary(const char* name, const char* label,
                      bool (*bindAll)(const SharedLibrary&, Functions&, std::string&)) {
    Functions functions;
    std::string error;
    const std::optional<SharedLibrary> library = SharedLibrary::open(name, error);
    if (library && bindAll(*library, functions, error)) return functions;
    Functions missing;
    missing.error = std::string(label) + ": " + error;
    return missing;
}

}  // namespace stage
