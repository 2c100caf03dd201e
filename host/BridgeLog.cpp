/*
 * Writes bridge traffic to a text file as JSON lines. The public writers do nothing until open
 * succeeds; then each builds its line from the current frame count and quoted text and passes it
 * to writeLine, which latches the first failure until the next open.
 */
#include "host/BridgeLog.h"

#include <cerrno>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/director/Director.h"
#include "host/HostJson.h"

namespace host {

namespace {

std::string frameField() { return "{\"frame\":" + std::to_string(gx::Director::getInstance()->getAppFrame()); }

}  // namespace

BridgeLog::~BridgeLog() {
    if (_file) std::fclose(_file);
}

bool BridgeLog::open(const std::string& path) {
    if (_file) std::fclose(_file);
    _file = std::fopen(path.c_str(), "w");
    _path = path;
    _failed = false;
    if (!_file) gx::log("host: cannot write the bridge log %s: %s", path.c_str(), std::strerror(errno));
    return _file != nullptr;
}

void BridgeLog::message(const char* dir, const std::string& text) {
    if (!_file) return;
    writeLine(frameField() + ",\"dir\":" + quoteJson(dir) + ",\"text\":" + quoteJson(text) + "}");
}

void BridgeLog::call(const std::string& className, const std::string& method, const std::string& signature,
                     const std::string& resultJson) {
    if (!_file) return;
    writeLine(frameField() + ",\"dir\":\"call\",\"class\":" + quoteJson(className) + ",\"method\":" + quoteJson(method) +
              ",\"sig\":" + quoteJson(signature) + ",\"result\":" + resultJson + "}");
}

void BridgeLog::writeLine(const std::string& line) {
    if (_failed) return;
    // The three steps short-circuit, so the line counts as written only once the flush succeeds.
    // Any failure sets _failed, which keeps one full disk from logging an error per message.
    if (std::fputs(line.c_str(), _file) >= 0 && std::fputc('\n', _file) != EOF && std::fflush(_file) == 0) return;
    _failed = true;
    gx::log("host: the bridge log %s cannot be written (%s); it stops here", _path.c_str(), std::strerror(errno));
}

}  // namespace host
