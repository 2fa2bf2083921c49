/*
 * Loads a library at run time and finds its functions, as an opaque handle on each platform. No
 * call here closes the handle.
 */
#include "sharedlibrary.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace velmora::sharedlibrary {

void *load(const char *fileName, QString *error)
{
#ifdef Q_OS_WIN
    const QString name = QString::fromUtf8(fileName);
    HMODULE library = ::LoadLibraryW(reinterpret_cast<const wchar_t *>(name.utf16()));
    if (!library && error)
        *error = qt_error_string(int(::GetLastError()));
    return reinterpret_cast<void *>(library);
#else
    // RTLD_NOW resolves every symbol at load, so a missing dependency fails here rather than at a
    // first call.
    void *library = ::dlopen(fileName, RTLD_NOW | RTLD_LOCAL);
    if (!library && error)
        *error = QString::fromLocal8Bit(::dlerror());
    return library;
#endif
}

void *function(void *library, const char *name)
{
#ifdef Q_OS_WIN
    return reinterpret_cast<void *>(::GetProcAddress(reinterpret_cast<HMODULE>(library), name));
#else
    return ::dlsym(library, name);
#endif
}

} // namespace velmora::sharedlibrary
