// PictureMemory: how this process's allocator treats blocks the size of pictures. Pictures are
// large and short-lived in main memory: decoded (often on a worker), uploaded to the renderer,
// let go. glibc's malloc gives a block of 128 KiB or more a mapping of its own only until the
// first such block is freed; from then on it raises that threshold to the size of the block
// freed, so the next pictures come from its heaps, whose pages stay with the process once the
// pictures are let go (some 25 MB in a windowed session, in the heaps of the threads that decoded
// them). A fixed threshold keeps every block of kOwnMappingBytes or more in a mapping of its own,
// given back to the system as it is freed. Without glibc it does nothing.
#pragma once

#include <cstddef>

namespace gx {

// A quarter of a MiB: a 256 x 256 picture. Smaller blocks are too many (glyphs, text, vertex
// batches) to be worth a mapping each.
constexpr size_t kOwnMappingBytes = size_t{256} << 10;

// The free memory a heap keeps at its top before giving it back: more than a frame's small blocks
// come to, so that the frame loop does not give pages back and fault them in again.
constexpr size_t kHeapSlackBytes = size_t{4} << 20;

// Fixes the thresholds for the process; once, at start, before the first picture is decoded.
void givePictureMemoryBackWhenFreed();

}  // namespace gx
