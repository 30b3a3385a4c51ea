/*
 * Builds sets of URL-opening contexts for benchmarks, sign-in redirects alternating with ordinary
 * links, and keeps one set per size for the whole process so each size's URLs are parsed once.
 */
#include "OpenURLBatch.h"

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace bench {

namespace {

// The sample bundle's redirect URI is com.example.app:/oauth2redirect.
const std::string redirectScheme = "com.example.app";

std::string urlText(std::size_t index)
{
    const std::string number = std::to_string(index);
    // Odd indices give a redirect with a code and state query, even ones a plain link, so a batch
    // of 4 holds two of each.
    if (index % 2 == 1)
        return redirectScheme + ":/oauth2redirect?code=4/P7q7W91a" + number + "&state=af0ifjsldkj";
    return "sample://catalogue/items/" + number + "?from=notification";
}

} // namespace

const OpenURLBatch& OpenURLBatch::ofSize(std::size_t count)
{
    // The returned reference stays valid, since inserting into a std::map never moves its existing
    // entries.
    static std::map<std::size_t, OpenURLBatch> made;
    auto found = made.find(count);
    if (found == made.end())
        found = made.emplace(count, OpenURLBatch(count)).first;
    return found->second;
}

bool OpenURLBatch::isSignInRedirect(const NSURL& url)
{
    return url.scheme() == redirectScheme;
}

OpenURLBatch::OpenURLBatch(std::size_t count)
{
    std::vector<std::shared_ptr<UIOpenURLContext>> contexts;
    contexts.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        auto url = NSURL::URLWithString(urlText(i));
        // Text that fails to parse throws, naming it, rather than leaving a smaller batch.
        if (!url)
            throw std::logic_error("not a URL: " + urlText(i));
        auto options = std::make_shared<UISceneOpenURLOptions>();
        options->sourceApplication = "com.apple.mobilesafari";
        contexts.push_back(std::make_shared<UIOpenURLContext>(std::move(url), std::move(options)));
    }
    contexts_ = std::make_shared<NSSet<UIOpenURLContext>>(contexts);
}

} // namespace bench
