/*
 * One function-local string, filled from the build setting on first use, backs both getter and
 * setter.
 */
#include "foundation/ServerAddress.h"

#include "foundation/Config.h"

namespace {

std::string& currentBaseUrl() {
    static std::string url = Config::SERVER_BASE_URL;
    return url;
}

}  // namespace

const std::string& serverBaseUrl() { return currentBaseUrl(); }

void setServerBaseUrl(const std::string& url) {
    if (url.empty())
        currentBaseUrl() = Config::SERVER_BASE_URL;
    else
        currentBaseUrl() = url.back() == '/' ? url : url + "/";
}
