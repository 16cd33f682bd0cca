#include "app/http_get.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace {

struct Sink {
    std::string* body;
    std::size_t maxBytes;
    bool tooLarge = false;
};

// libcurl's write callback: keeps the bytes, or stops the transfer (by
// taking fewer than offered) once the limit is passed.
std::size_t Keep(char* data, std::size_t size, std::size_t count, void* user)
{
    Sink& sink = *static_cast<Sink*>(user);
    const std::size_t bytes = size * count;
    if (sink.body->size() + bytes > sink.maxBytes) {
        sink.tooLarge = true;
        return 0;
    }
    sink.body->append(data, bytes);
    return bytes;
}

void InitCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

HttpGetResult HttpGet(const std::string& address, std::size_t maxBytes, std::chrono::seconds timeout)
{
    InitCurlOnce();
    HttpGetResult result;
    const std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl) return result;
    Sink sink{&result.body, maxBytes};
    const long seconds = static_cast<long>(timeout.count());
    CURL* handle = curl.get();
    curl_easy_setopt(handle, CURLOPT_URL, address.c_str());
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT, seconds);
    curl_easy_setopt(handle, CURLOPT_TIMEOUT, seconds);
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_FAILONERROR, 1L);
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &Keep);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(handle);
    if (sink.tooLarge) result.status = HttpGetResult::Status::TooLarge;
    else if (code == CURLE_OK) result.status = HttpGetResult::Status::Ok;
    else result.body.clear();
    return result;
}
