// Audio: the process's audio set-up shared by the effect player and the audio engine: which back
// end plays (chosen once by the application: recording for --headless and tests, OpenAL
// otherwise), the audio log (--audio-log: one JSON line per call, whatever back end plays), and
// the decoded sounds, cached per path for the run. Until the application chooses, the
// recording back end plays, so nothing is ever heard by accident. Play on the default OpenAL
// device follows it: the director's scheduler polls it each running frame, and when the device
// goes away or the default changes, play moves to the default device with its loops (see
// ReopeningBackend.h). Any other back end whose device is lost falls back, at the next call, to
// the recording back end with one logged line. Engine thread only; startOpeningOpenAl opens the
// device on a worker of its own, which the engine thread then waits for once.
#pragma once

#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/RecordingBackend.h"
#include "engine/audio/SoundDecoder.h"

namespace gx {

class Audio {
public:
    // Plays silently through a new recording back end, which is returned (valid until the back
    // end changes). Voices of the previous back end end; ids go on counting.
    static RecordingBackend& useRecordingBackend();
    // Plays on the named OpenAL device ("" for the default one, followed when it changes); true
    // when it opened. Without a device, the recording back end plays instead and one line is
    // logged.
    static bool useOpenAl(const std::string& deviceName = "");
    // Starts opening the default OpenAL device on a worker thread and returns at once, so that
    // the window can come up meanwhile. The device is taken by finishOpeningOpenAl, or by the
    // first call that needs the back end, which waits for it.
    static void startOpeningOpenAl();
    // Waits for the device started above and plays on it (as useOpenAl("") would, failure
    // included); false when it did not open or nothing was being opened.
    static bool finishOpeningOpenAl();
    // Keeps the sound libraries' own messages (ALSA's and OpenAL Soft's, such as the lines they
    // print when there is no sound card) off standard error for the devices opened from now on;
    // the audio module's own lines stay. An OpenAL Soft log level the user has set
    // (ALSOFT_LOGLEVEL) is kept. It sets the environment: call it before any worker thread starts.
    static void quietSoundLibraries();
    // Plays through the given back end (tests).
    static void useBackend(std::unique_ptr<AudioBackend> backend);

    // The back end in use; replaced by a recording one, with one logged line, once it is lost.
    static AudioBackend& backend();
    // The recording back end in use, or null when another one plays.
    static RecordingBackend* recording();
    // Counts back-end changes: voices started under another count have ended.
    static unsigned generation();

    // From now on every call is also written to the file, one line each, flushed at once ("" or
    // a failure stops the log). False, with one logged line, when the file does not open.
    static bool setLogFile(const std::string& path);
    // Hands a front-end call to the log file and to the back end's record.
    static void note(const AudioCall& call);

    // The sound for a path, decoded the first time it is asked for; null when it is missing or
    // does not decode, which is logged once per path ("audio: ...").
    static std::shared_ptr<const SoundData> sound(const std::string& path);

    // Stops every voice, forgets every decoded sound, closes the log and goes back to a fresh
    // recording back end (application exit, tests).
    static void shutdown();
};

}  // namespace gx
