// libcurl is loaded on the first web request (an information page, the
// update check, the rhymes, the router's translations) instead of at start.
// The window's start and a quick lookup never need it before then, and
// libcurl with the thirty-odd libraries it pulls in costs the start more
// than many of the window's own steps (mapping and binding them all).  The
// libcurl functions that the web code calls are defined here and forward to
// the library opened with dlopen; with them in the program the linker has
// no use for libcurl and, linking as needed, leaves it out.  A libcurl
// function used by the web code and missing here only brings the library
// back to start-up: nothing breaks.
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <cstdarg>
#include <dlfcn.h>

namespace {

// Its functions are bound when first called: binding every symbol of
// libcurl and the libraries it brings when it is opened would cost the
// rhymes a few milliseconds more for functions they never call.
void *curlLibrary()
{
    static void *const handle = dlopen("libcurl.so.4", RTLD_LAZY | RTLD_LOCAL);
    return handle;
}

template <typename Function>
Function curlFunction(const char *name)
{
    void *library = curlLibrary();
    return library ? reinterpret_cast<Function>(dlsym(library, name)) : nullptr;
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags)
{
    static const auto f = curlFunction<CURLcode (*)(long)>("curl_global_init");
    return f ? f(flags) : CURLE_FAILED_INIT;
}

CURL *curl_easy_init(void)
{
    static const auto f = curlFunction<CURL *(*)(void)>("curl_easy_init");
    return f ? f() : nullptr;
}

// The one argument after the option is a long, a pointer (data, string,
// list, callback, blob) or a curl_off_t, told apart by the option's number
// range as libcurl itself does.
CURLcode curl_easy_setopt(CURL *handle, CURLoption option, ...)
{
    static const auto f = curlFunction<CURLcode (*)(CURL *, CURLoption, ...)>("curl_easy_setopt");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, option);
    CURLcode result;
    if (option < CURLOPTTYPE_OBJECTPOINT)
        result = f(handle, option, va_arg(args, long));
    else if (option < CURLOPTTYPE_OFF_T)
        result = f(handle, option, va_arg(args, void *));
    else if (option < CURLOPTTYPE_BLOB)
        result = f(handle, option, va_arg(args, curl_off_t));
    else
        result = f(handle, option, va_arg(args, void *));
    va_end(args);
    return result;
}

// Every piece of information comes back through a pointer.
CURLcode curl_easy_getinfo(CURL *handle, CURLINFO info, ...)
{
    static const auto f = curlFunction<CURLcode (*)(CURL *, CURLINFO, ...)>("curl_easy_getinfo");
    if (!f)
        return CURLE_FAILED_INIT;
    va_list args;
    va_start(args, info);
    const CURLcode result = f(handle, info, va_arg(args, void *));
    va_end(args);
    return result;
}

CURLcode curl_easy_perform(CURL *handle)
{
    static const auto f = curlFunction<CURLcode (*)(CURL *)>("curl_easy_perform");
    return f ? f(handle) : CURLE_FAILED_INIT;
}

void curl_easy_cleanup(CURL *handle)
{
    static const auto f = curlFunction<void (*)(CURL *)>("curl_easy_cleanup");
    if (f)
        f(handle);
}

const char *curl_easy_strerror(CURLcode code)
{
    static const auto f = curlFunction<const char *(*)(CURLcode)>("curl_easy_strerror");
    return f ? f(code) : "libcurl.so.4 cannot be loaded";
}

curl_slist *curl_slist_append(curl_slist *list, const char *text)
{
    static const auto f = curlFunction<curl_slist *(*)(curl_slist *, const char *)>("curl_slist_append");
    return f ? f(list, text) : nullptr;
}

void curl_slist_free_all(curl_slist *list)
{
    static const auto f = curlFunction<void (*)(curl_slist *)>("curl_slist_free_all");
    if (f)
        f(list);
}

} // extern "C"
