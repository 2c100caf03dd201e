#include "engine/render/PictureMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace gx {

void givePictureMemoryBackWhenFreed() {
#if defined(__GLIBC__)
    // Setting it turns off glibc's own raising of the threshold, and with it of the heaps' trim
    // threshold, which would stay at 128 KiB: a frame's small blocks would then give the top of the
    // heap back and take it again dozens of times a frame.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingBytes));
    mallopt(M_TRIM_THRESHOLD, static_cast<int>(kHeapSlackBytes));
#endif
}

}  // namespace gx
