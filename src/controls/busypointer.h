#pragma once

namespace velmora {

// The screen-wide busy pointer. set() and clear() are idempotent, so every exit
// path of a routine can simply call clear().
namespace busypointer {
void set();
void clear();
bool isBusy();
} // namespace busypointer

// Sets the busy pointer for a scope and clears it on every way out.
class BusyGuard
{
public:
    BusyGuard() { busypointer::set(); }
    ~BusyGuard() { busypointer::clear(); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
};

} // namespace velmora
