// The allocator as the process sets it: blocks the size of pictures stay in mappings of their own,
// even after a larger block was freed (when glibc would otherwise serve them from a heap that
// keeps their pages), and the small blocks of a frame do not make the heap shrink and grow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "engine/render/PictureMemory.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

TEST(PictureMemoryTest, APictureSizedBlockGetsAMappingOfItsOwnAfterALargerOneWasFreed) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "glibc's own allocator only";
#else
    gx::givePictureMemoryBackWhenFreed();
    // Volatile, so that the compiler keeps the allocations it could otherwise leave out.
    void* volatile larger = std::malloc(size_t{16} << 20);
    std::free(larger);
    const size_t mappedBefore = mallinfo2().hblkhd;
    void* volatile picture = std::malloc(gx::kOwnMappingBytes);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + gx::kOwnMappingBytes);
    std::free(picture);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
#endif
}

// A frame's worth of small blocks freed at the top of the heap stays there for the next frame
// instead of going back to the system and being faulted in again.
TEST(PictureMemoryTest, SmallBlocksFreedAtTheTopOfTheHeapStayForTheNextFrame) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "glibc's own allocator only";
#else
    gx::givePictureMemoryBackWhenFreed();
    // 2 MiB in blocks of 2 KiB: more than the free blocks in the heap, so the heap grows for them.
    std::vector<void*> blocks(1024);
    for (void*& block : blocks) block = std::malloc(2048);
    const size_t heapBefore = mallinfo2().arena;
    for (void* block : blocks) std::free(block);
    EXPECT_EQ(mallinfo2().arena, heapBefore);
#endif
}

}  // namespace
