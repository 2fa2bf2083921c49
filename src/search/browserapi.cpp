/*
 * Keeps one registered browser provider and calls it, returning nullptr until one is registered.
 */
#include "search/browserapi.h"

namespace {
BrowserProvider &provider()
{
    static BrowserProvider p;
    return p;
}
} // namespace

void setBrowserProvider(BrowserProvider p) { provider() = std::move(p); }

BrowserApi *browserWindow(bool openIfClosed)
{
    return provider() ? provider()(openIfClosed) : nullptr;
}
