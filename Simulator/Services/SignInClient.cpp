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
    return url.path().empty() && url.authority() && !url.authority()->empty() ? std::string_view("/")
                                                                              : std::string_view(url.path());
}

// An authorization response names each parameter once: with two values of one
// name, which one the flow acts on is anyone's guess.
bool namesEachParameterOnce(const NSURL& url)
{
    auto items = url.queryItems();
    std::sort(items.begin(), items.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return std::adjacent_find(items.begin(), items.end(), [](const auto& a, const auto& b) {
        return a.first == b.first;
    }) == items.end();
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
    // Exactly the registered URI but for the case of its scheme: an authority
    // where the registered URI has none (com.example.app:///path) is another URI.
    return redirectURI_ && equalsIgnoringCase(url.scheme(), redirectURI_->scheme())
        && url.authority() == redirectURI_->authority() && normalisedPath(url) == normalisedPath(*redirectURI_);
}

bool SignInClient::resemblesRedirect(const NSURL& url) const
{
    // Wider than the redirect match, so that a response sent to a URI written a
    // little differently keeps its query out of the trace all the same.
    return redirectURI_ && equalsIgnoringCase(url.scheme(), redirectURI_->scheme())
        && equalsIgnoringCase(url.authority().value_or(""), redirectURI_->authority().value_or(""))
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
            claimed = presentedState_ && isRedirect(*url) && url->queryValue("state") == presentedState_
                && namesEachParameterOnce(*url);
    }
    auto* device = sim::Device::current();
    if (device && device->trace().active()) {
        // A redirect's query holds the authorization response: it stays out of the trace.
        nlohmann::ordered_json shown = nullptr;
        if (url)
            shown = claimed || resemblesRedirect(*url) ? url->withoutQuery() : url->absoluteString();
        device->trace().emit("signIn.checked", {{"url", shown}, {"claimed", claimed}});
    }
    if (claimed && !answerOverride_) {
        presentedState_.reset();
        if (device)
            device->trace().emit("signIn.completed", {{"redirect", redirectURI_->absoluteString()}});
    }
    return claimed;
}
