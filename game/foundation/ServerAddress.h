// The configuration server's base address that the game talks to ("http://HOST:PORT/", ending in
// "/"): the build setting Config::SERVER_BASE_URL unless the game binary was told another one
// (--config-server) before any service was created. The remote configuration request and the
// cross-promotion pictures' upload-folder prefix both follow it.
#pragma once

#include <string>

const std::string& serverBaseUrl();
// Replaces the address; a missing final "/" is added, and "" goes back to the build setting.
void setServerBaseUrl(const std::string& url);
