#pragma once
// The account sign-in client; it exists once app services are configured.
// While it presents a sign-in flow it claims that flow's redirect: handleURL
// answers true for it, completes the flow and stops presenting it. A redirect
// is the registered URI exactly (its scheme in any case) carrying a valid
// authorization response: the flow's state, and no parameter named twice.

#include "NSObject.h"
#include "NSURL.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

class SignInClient : public NSObject {
public:
    explicit SignInClient(std::shared_ptr<NSURL> redirectURI)
        : redirectURI_(std::move(redirectURI))
    {
    }

    // Nothing before AppServicesClient::configure().
    static std::shared_ptr<SignInClient> sharedInstance();

    bool handleURL(const std::shared_ptr<NSURL>& url);

    const std::shared_ptr<NSURL>& redirectURI() const { return redirectURI_; }
    bool isPresenting() const { return presentedState_.has_value(); }
    // Starts presenting a flow that expects this state back; a flow already presented is replaced.
    void presentSignIn(std::string state);

    // For tests: when set, it answers the check in place of the flow.
    void setAnswerOverride(std::function<bool(const NSURL&)> answer) { answerOverride_ = std::move(answer); }

private:
    bool isRedirect(const NSURL& url) const;
    bool resemblesRedirect(const NSURL& url) const;

    std::shared_ptr<NSURL> redirectURI_;
    std::optional<std::string> presentedState_;
    std::function<bool(const NSURL&)> answerOverride_;
};
