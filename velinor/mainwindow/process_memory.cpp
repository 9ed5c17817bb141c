#include "velinor/mainwindow/process_memory.hpp"

#include <malloc.h>

namespace velinor {

void KeepLargeBlocksOutOfTheHeap() {
    // The library's default; setting it at all stops its adjustment.
    constexpr int LargeBlockBytes = 128 * 1024;
    mallopt(M_MMAP_THRESHOLD, LargeBlockBytes);
}

}  // namespace velinor
