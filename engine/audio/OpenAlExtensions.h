// The OpenAL headers with the extensions the back end uses (loop points, device disconnection).
// OpenAL Soft's own header names them; the browser's OpenAL has no such header and none of the
// extensions, which the back end asks for before it uses them.
#pragma once

#include <AL/al.h>
#include <AL/alc.h>

#if __has_include(<AL/alext.h>)
#include <AL/alext.h>
#else
#define AL_LOOP_POINTS_SOFT 0x2015
#define ALC_CONNECTED 0x313
#endif
