// AudioSetup: the state behind Audio's calls: the back end that plays, the audio log and the
// decoded sounds. Owned by EngineServices (see engine/base/Installed.h); only Audio reads or
// changes it. Engine thread only.
#pragma once

#include <cstdio>
#include <future>
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/OpenAlBackend.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/ReopeningBackend.h"
#include "engine/audio/SoundDecoder.h"

namespace gx {

struct AudioSetup {
    struct FileCloser {
        void operator()(std::FILE* file) const { std::fclose(file); }
    };

    std::unique_ptr<AudioBackend> backend;
    RecordingBackend* recording = nullptr;  // the back end itself when it is the recording one
    ReopeningBackend* reopening = nullptr;  // the back end itself when it follows the default device
    unsigned generation = 0;
    std::unique_ptr<std::FILE, FileCloser> log;
    std::string logPath;
    // Null for paths that failed: they are not decoded, nor reported, again.
    std::map<std::string, std::shared_ptr<const SoundData>> sounds;
    // The default device being opened on a worker (startOpeningOpenAl), with why it failed.
    std::future<std::pair<std::unique_ptr<OpenAlBackend>, std::string>> opening;
};

}  // namespace gx
