#pragma once
// How the program's memory is served: a profile of a million points makes
// arrays of megabytes, which every read frees and the next one makes again.

namespace velinor {

// Left to itself, the C library raises the size from which a block gets
// pages of its own to the largest such block freed, and then serves those
// blocks from its heap, which keeps the pages of the blocks freed: after a
// few reloads the window would hold the holes of earlier reads besides the
// new one. The size is held at the library's default instead, so that every
// large block comes from the system and goes back to it when freed. Called
// once, first thing in the program.
void KeepLargeBlocksOutOfTheHeap();

}  // namespace velinor
