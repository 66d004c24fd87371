/*
 * Backs ThreadObject on Windows with fiber-local slots, whose callback deletes each thread's
 * object through its virtual destructor.
 */
#include "fileio/thread_object.h"

#ifdef _WIN32
#include <new>

#include "fileio/windows_api.h"

namespace picon::detail {

namespace {

void WINAPI DeleteThreadObject(void* value) { delete static_cast<ThreadObjectBase*>(value); }

}  // namespace

unsigned long NewThreadSlot() {
    const DWORD slot = FlsAlloc(DeleteThreadObject);
    if (slot == FLS_OUT_OF_INDEXES) throw std::bad_alloc();
    return slot;
}

ThreadObjectBase* ThreadSlotValue(unsigned long slot) {
    return static_cast<ThreadObjectBase*>(FlsGetValue(slot));
}

void SetThreadSlotValue(unsigned long slot, ThreadObjectBase* value) {
    // On failure the object still belongs to ThreadObject's unique_ptr, which frees it as the
    // exception passes.
    if (!FlsSetValue(slot, value)) throw std::bad_alloc();
}

}  // namespace picon::detail

#endif
