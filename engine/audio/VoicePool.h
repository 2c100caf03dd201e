// Internal to engine/audio: the id and voice bookkeeping shared by the effect player and the
// audio engine. Ids count up from 1 and are never reused in a run; at most `maxVoices` voices
// play at once, and a new one takes the place of the oldest that does not loop (of the oldest
// of all when every one loops). Other modules use EffectPlayer and AudioEngine instead.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace gx {

class VoicePool {
public:
    VoicePool(AudioChannel channel, size_t maxVoices) : _channel(channel), _maxVoices(maxVoices) {}

    // The new id, or -1 when the file does not decode (logged once per path) or no voice starts.
    int start(const std::string& path, const VoiceParams& params);
    void stop(int id);
    void stopAll();
    void pause(int id);
    void resume(int id);
    void pauseAll();
    void resumeAll();
    void setGain(int id, float gain);
    // Unknown for an id never handed out (0, -1, ...), Stopped for one that has ended.
    AudioState state(int id);

private:
    struct Live {
        int id;
        bool loop;
    };

    // Forgets the voices of a back end that is no longer in use.
    void sync();
    // The live entry for an id, or end().
    std::vector<Live>::iterator find(int id);
    // Drops the voices that have ended, then makes room for one more.
    void makeRoom(AudioBackend& backend);

    AudioChannel _channel;
    size_t _maxVoices;
    int _nextId = 1;
    unsigned _generation = 0;
    std::vector<Live> _live;  // in start order
    std::set<std::string> _failedStarts;
};

}  // namespace gx
