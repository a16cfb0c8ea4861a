#pragma once

// How much of the calling thread's stack is left. PL/SQL recursion, nested statements and
// long expressions run as nested calls of the interpreter and the parser; their depth is
// bounded by the stack really left rather than by a count alone, since a frame's size differs
// between build types and the stack's size between threads and `ulimit -s`.

#include <cstddef>
#include <cstdint>

namespace engine::plsql {

// What a check keeps free below the current frame: room for one embedded SQL statement (its
// parse, translation and execution) and for unwinding an exception, up to the next check.
constexpr std::size_t kStackReserve = 512 * 1024;

// The lowest address a frame may sit at before the reserve runs out, for the calling thread;
// 0 when the thread's stack cannot be read (no bound then but the callers' own counts).
std::uintptr_t stackFloor();

// Whether the frame that calls this is below the floor.
inline bool stackShort(std::uintptr_t floor)
{
    return reinterpret_cast<std::uintptr_t>(__builtin_frame_address(0)) < floor;
}
inline bool stackShort()
{
    return stackShort(stackFloor());
}

} // namespace engine::plsql
