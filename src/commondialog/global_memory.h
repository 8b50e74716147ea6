#pragma once

#include <QtGlobal>
#include <cstddef>
#include <functional>

// Movable memory blocks named by handles, as the dialog records pass them
// around. Each block is a buffer owned by this layer until GlobalFree.
namespace mh::platform
{

using HGLOBAL = quintptr;

inline constexpr quint32 GMEM_MOVEABLE = 0x2;
inline constexpr quint32 GMEM_ZEROINIT = 0x40;

// A new block of the given size, zero-filled when flags hold GMEM_ZEROINIT;
// 0 when it cannot be had.
HGLOBAL GlobalAlloc(quint32 flags, quint32 bytes);
// The address of the block's bytes, counting one more lock; nullptr for an
// unknown handle or an empty block.
void* GlobalLock(HGLOBAL block);
// Counts one lock less; true while the block is still locked.
bool GlobalUnlock(HGLOBAL block);
// Releases the block; 0 on success, the handle itself when it is unknown.
HGLOBAL GlobalFree(HGLOBAL block);
// Copies length bytes; the ranges may overlap.
void RtlMoveMemory(void* destination, const void* source, std::size_t length);

// How many blocks are allocated and not yet freed.
std::size_t liveGlobalBlocks();

// Test seams: each sees the call's arguments and returns the scripted result
// in place of the routine. Pass nullptr to restore the routine.
using GlobalAllocSeam = std::function<HGLOBAL(quint32 flags, quint32 bytes)>;
void setGlobalAllocSeam(GlobalAllocSeam seam);
using GlobalLockSeam = std::function<void*(HGLOBAL block)>;
void setGlobalLockSeam(GlobalLockSeam seam);
using MoveMemorySeam =
    std::function<void(void* destination, const void* source, std::size_t length)>;
void setMoveMemorySeam(MoveMemorySeam seam);

} // namespace mh::platform
