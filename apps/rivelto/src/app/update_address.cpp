#include "app/update_address.h"

#include "app/preferences.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#ifndef RIVELTO_UPDATE_ADDRESS
#error "RIVELTO_UPDATE_ADDRESS is set by the build"
#endif

namespace {

std::mutex addressMutex;
std::string builtIn = RIVELTO_UPDATE_ADDRESS;

}  // namespace

std::string BuiltInUpdateAddress()
{
    std::lock_guard lock(addressMutex);
    return builtIn;
}

void SetBuiltInUpdateAddress(std::string address)
{
    std::lock_guard lock(addressMutex);
    builtIn = std::move(address);
}

std::string UpdateAddress(Preferences& prefs)
{
    std::string address;
    if (prefs.HasPref("UpdateServer") && prefs.GetString("UpdateServer", address) && !address.empty()) return address;
    return BuiltInUpdateAddress();
}

std::string HostOfAddress(const std::string& address)
{
    const std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> url(curl_url(), &curl_url_cleanup);
    if (!url || curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK) return address;
    char* host = nullptr;
    if (curl_url_get(url.get(), CURLUPART_HOST, &host, 0) != CURLUE_OK || !host) return address;
    std::string name(host);
    curl_free(host);
    return name;
}
