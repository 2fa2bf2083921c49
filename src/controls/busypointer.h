#pragma once

// The screen-wide busy pointer. set() and clear() are idempotent, so every exit
// path of a routine can simply call clear().
namespace BusyPointer {
void set();
void clear();
bool isBusy();
} // namespace BusyPointer

// Sets the busy pointer for a scope and clears it on every way out.
class BusyGuard
{
public:
    BusyGuard() { BusyPointer::set(); }
    ~BusyGuard() { BusyPointer::clear(); }
    BusyGuard(const BusyGuard &) = delete;
    BusyGuard &operator=(const BusyGuard &) = delete;
};
