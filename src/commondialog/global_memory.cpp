/*
 * Emulates handle-based movable memory. GlobalAlloc stores each buffer in a mutex-guarded map
 * under a fresh handle, GlobalLock hands out its address and counts a lock, GlobalUnlock counts
 * one down, and GlobalFree erases the block. Handles start at 0x10000 and step by 8, so 0 can mean
 * failure. Alloc, lock and move can be replaced by test seams; unlock and free always consult the
 * map.
 */
#include "commondialog/global_memory.h"

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <new>

namespace mh::platform
{

namespace
{
struct Block {
    std::unique_ptr<unsigned char[]> bytes;
    std::size_t size = 0;
    // GlobalFree ignores this count and erases a block even while it is locked.
    int locks = 0;
};

struct Blocks {
    std::mutex mutex;
    std::map<HGLOBAL, Block> byHandle;
    // Handles are never reused, so a stale handle cannot reach a new block.
    HGLOBAL nextHandle = 0x10000;
};

Blocks& blocks()
{
    static Blocks instance;
    return instance;
}

GlobalAllocSeam& allocSeam()
{
    static GlobalAllocSeam instance;
    return instance;
}

GlobalLockSeam& lockSeam()
{
    static GlobalLockSeam instance;
    return instance;
}

MoveMemorySeam& moveSeam()
{
    static MoveMemorySeam instance;
    return instance;
}
} // namespace

HGLOBAL GlobalAlloc(quint32 flags, quint32 bytes)
{
    if (allocSeam())
        return allocSeam()(flags, bytes);
    Block block;
    block.size = bytes;
    try {
        // The trailing () value-initialises the array to zeros; the allocation happens before the
        // mutex is taken.
        block.bytes.reset((flags & GMEM_ZEROINIT) ? new unsigned char[bytes]()
                                                  : new unsigned char[bytes]);
    } catch (const std::bad_alloc&) {
        return 0;
    }
    Blocks& all = blocks();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const HGLOBAL handle = all.nextHandle;
    all.nextHandle += 8;
    all.byHandle.emplace(handle, std::move(block));
    return handle;
}

void* GlobalLock(HGLOBAL handle)
{
    if (lockSeam())
        return lockSeam()(handle);
    Blocks& all = blocks();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.byHandle.find(handle);
    // A zero-byte block exists in the map but cannot be locked.
    if (found == all.byHandle.end() || found->second.size == 0)
        return nullptr;
    ++found->second.locks;
    return found->second.bytes.get();
}

bool GlobalUnlock(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard<std::mutex> lock(all.mutex);
    const auto found = all.byHandle.find(handle);
    if (found == all.byHandle.end() || found->second.locks == 0)
        return false;
    // Two locks followed by two unlocks return true and then false.
    return --found->second.locks > 0;
}

HGLOBAL GlobalFree(HGLOBAL handle)
{
    Blocks& all = blocks();
    const std::lock_guard<std::mutex> lock(all.mutex);
    // Any address GlobalLock returned for this block must not be used after this point.
    return all.byHandle.erase(handle) == 1 ? 0 : handle;
}

void RtlMoveMemory(void* destination, const void* source, std::size_t length)
{
    if (moveSeam()) {
        moveSeam()(destination, source, length);
        return;
    }
    // A zero length skips memmove, so null pointers with length 0 never reach it.
    if (length > 0)
        std::memmove(destination, source, length);
}

// Only blocks made without the alloc seam are counted, because seam handles never enter the map.
std::size_t liveGlobalBlocks()
{
    Blocks& all = blocks();
    const std::lock_guard<std::mutex> lock(all.mutex);
    return all.byHandle.size();
}

void setGlobalAllocSeam(GlobalAllocSeam seam)
{
    allocSeam() = std::move(seam);
}

void setGlobalLockSeam(GlobalLockSeam seam)
{
    lockSeam() = std::move(seam);
}

void setMoveMemorySeam(MoveMemorySeam seam)
{
    moveSeam() = std::move(seam);
}

} // namespace mh::platform
