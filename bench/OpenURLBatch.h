#pragma once
// The URL contexts of one open event, made as the system makes them (each URL
// with its own options object), before any timing starts. Every other URL is a
// sign-in redirect, so a benchmark can have half of them claimed while all the
// others see the very same objects.

#include "platform/NSSet.h"
#include "platform/NSURL.h"
#include "platform/UIOpenURLContext.h"

#include <cstddef>
#include <memory>

namespace bench {

class OpenURLBatch {
public:
    // Made once per size and kept for the whole run, so the routing benchmarks
    // and their floor walk the same objects in the same memory.
    static const OpenURLBatch& ofSize(std::size_t count);

    const std::shared_ptr<NSSet<UIOpenURLContext>>& contexts() const { return contexts_; }

    // The flag made with the URL: its scheme says whether it is a redirect,
    // read in a few instructions, so claiming costs next to nothing.
    static bool isSignInRedirect(const NSURL& url);

private:
    explicit OpenURLBatch(std::size_t count);

    std::shared_ptr<NSSet<UIOpenURLContext>> contexts_;
};

} // namespace bench
