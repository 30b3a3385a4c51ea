#include "platform/SignInClient.h"

#include "Device.h"

#include <algorithm>
#include <cctype>

namespace {

bool equalsIgnoringCase(const std::string& a, const std::string& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
        [](unsigned char x, unsigned char y) { return std::tolower(x) == std::tolower(y); });
}

// With an authority, an empty path and "/" name the same resource.
std::string normalisedPath(const NSURL& url)
{
    return url.path().empty() && !url.authority().empty() ? "/" : url.path();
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
    bool claimed = false;
    bool redirect = false;
    if (url) {
        redirect = isRedirect(*url);
        if (answerOverride_)
            claimed = answerOverride_(*url);
        else
            claimed = redirect && presentedState_ && url->queryValue("state") == presentedState_;
    }
    auto* device = sim::Device::current();
    if (device && device->trace().active()) {
        // A redirect's query holds the authorization response: it stays out of the trace.
        nlohmann::ordered_json shown = nullptr;
        if (url)
            shown = redirect || claimed ? url->withoutQuery() : url->absoluteString();
        device->trace().emit("signIn.checked", {{"url", shown}, {"claimed", claimed}});
    }
    if (claimed && !answerOverride_) {
        presentedState_.reset();
        if (device)
            device->trace().emit("signIn.completed", {{"redirect", redirectURI_->absoluteString()}});
    }
    return claimed;
}
