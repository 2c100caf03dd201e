// BridgeLog: the --bridge-log file, one JSON object per line, flushed as written:
//   {"frame": N, "dir": "out", "text": "..."}   a message the game sent
//   {"frame": N, "dir": "in", "text": "..."}    an answer delivered to the game
//   {"frame": N, "dir": "call", "class": "...", "method": "...", "sig": "...", "result": R}
// where N is the director's frame count and R the query's JSON result (null for void).
#pragma once

#include <cstdio>
#include <string>

namespace host {

class BridgeLog {
public:
    BridgeLog() = default;
    ~BridgeLog();
    BridgeLog(const BridgeLog&) = delete;
    BridgeLog& operator=(const BridgeLog&) = delete;

    // Starts a new file; false, with one logged line, when it cannot be created.
    bool open(const std::string& path);
    bool isOpen() const { return _file != nullptr; }
    // Whether every line so far reached the file; the first that did not (a full device) was
    // logged, and nothing is written after it.
    bool isWhole() const { return !_failed; }

    void message(const char* dir, const std::string& text);
    void call(const std::string& className, const std::string& method, const std::string& signature,
              const std::string& resultJson);

private:
    void writeLine(const std::string& line);
    FILE* _file = nullptr;
    std::string _path;
    bool _failed = false;
};

}  // namespace host
