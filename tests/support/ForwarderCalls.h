#pragma once
// Every call the current device's scene-event forwarder receives, kept with the
// very objects it was given. Make it after the simulated platform and let it go
// before, as a member declared after it does.

#include "platform/SceneEventForwarder.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace test {

class ForwarderCalls {
public:
    using Call = SceneEventForwarder::Call;
    using Operation = Call::Operation;

    ForwarderCalls()
    {
        SceneEventForwarder::shared()->setCallObserver([this](const Call& call) { calls_.push_back(call); });
    }
    ~ForwarderCalls()
    {
        if (const auto forwarder = SceneEventForwarder::shared())
            forwarder->setCallObserver(nullptr);
    }
    ForwarderCalls(const ForwarderCalls&) = delete;
    ForwarderCalls& operator=(const ForwarderCalls&) = delete;

    const std::vector<Call>& all() const { return calls_; }
    std::vector<Call> of(Operation operation) const
    {
        std::vector<Call> found;
        std::copy_if(calls_.begin(), calls_.end(), std::back_inserter(found),
            [operation](const Call& call) { return call.operation == operation; });
        return found;
    }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

} // namespace test
