#pragma once
// Memory the program has freed, given back to the system. The allocator
// keeps what a thread frees in that thread's arena for its next requests,
// and gives back only what lies at the end of an arena: the working sets of
// a long job spread over many threads, freed when the job ends, stay
// resident in as many arenas, each as large as the most its thread ever
// held. Where such a job ends, the free pages of every arena are returned;
// the arenas keep their address space and take pages again when asked.

namespace gem {

// Returns the whole free pages of every allocator arena to the system;
// takes each arena's lock in turn (a few milliseconds for a hundred
// megabytes). Nothing where the allocator has no such call.
void ReturnFreedMemory();

// Whether ReturnFreedMemory reaches the allocator the program runs on. A
// sanitizer brings an allocator of its own in place of the C library's,
// whose arenas then were never set up: trimming them would read through
// null pointers.
bool ReturnsFreedMemory();

}  // namespace gem
