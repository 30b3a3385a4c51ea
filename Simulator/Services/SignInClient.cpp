#include "platform/SignInClient.h"

#include "Device.h"

#include <algorithm>
#include <string_view>

namespace {

// Schemes and hosts compare in ASCII, as std::tolower does in the "C" locale
// the simulator runs in, without a library call per byte.
char asciiLower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return asciiLower(x) == asciiLower(y); });
}

// With an authority, an empty path and "/" name the same resource.
std::string_view normalisedPath(const NSURL& url)
{
    return url.path().empty() && !url.authority().empty() ? std::string_view("/") : std::string_view(url.path());
}

} // namespace

std::shared_ptr<SignInClient> SignInClient::sharedInstance()
{
    const auto* device = sim::Device::current();
    return device ? device->signIn() : nullptr;
}

void SignInClient::presentSignIn(std::string state)
{
    presentedState_ = std::move(state);
    if (auto* device = sim::Device::current())
        device->trace().emit("signIn.presenting", {{"redirect", redirectURI_ ? redirectURI_->absoluteString() : ""}});
}

bool SignInClient::isRedirect(const NSURL& url) const
{
    // A redirect matches the registered URI by scheme (in any case), authority
    // and path; its query carries the response.
    return redirectURI_ && equalsIgnoringCase(url.scheme(), redirectURI_->scheme())
        && equalsIgnoringCase(url.authority(), redirectURI_->authority())
        && normalisedPath(url) == normalisedPath(*redirectURI_);
}

bool SignInClient::handleURL(const std::shared_ptr<NSURL>& url)
{
    // Every opened URL comes here: matching it against the redirect is left
    // for when a flow is presented or the trace must hide a response.
    bool claimed = false;
    if (url) {
        if (answerOverride_)
            claimed = answerOverride_(*url);
        else
            claimed = presentedState_ && isRedirect(*url) && url->queryValue("state") == presentedState_;
    }
    auto* device = sim::Device::current();
    if (device && device->trace().active()) {
        // A redirect's query holds the authorization response: it stays out of the trace.
        nlohmann::ordered_json shown = nullptr;
        if (url)
            shown = claimed || isRedirect(*url) ? url->withoutQuery() : url->absoluteString();
        device->trace().emit("signIn.checked", {{"url", shown}, {"claimed", claimed}});
    }
    if (claimed && !answerOverride_) {
        presentedState_.reset();
        if (device)
            device->trace().emit("signIn.completed", {{"redirect", redirectURI_->absoluteString()}});
    }
    return claimed;
}
