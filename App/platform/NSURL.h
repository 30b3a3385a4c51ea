#pragma once
// An absolute URL. URLWithString answers nothing for text that is not an
// absolute URI reference (RFC 3986).

#include "NSObject.h"

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class NSURL : public NSObject {
public:
    static std::shared_ptr<NSURL> URLWithString(const std::string& text);

    const std::string& absoluteString() const { return text_; }
    const std::string& scheme() const { return scheme_; }
    // The authority (user info, host and port) as written, after "//"; nothing
    // when there is no "//" (com.example.app:/path), and empty for an empty one
    // (file:///path).
    const std::optional<std::string>& authority() const { return authority_; }
    const std::string& host() const { return host_; }
    const std::string& port() const { return port_; }
    const std::string& path() const { return path_; }
    const std::optional<std::string>& query() const { return query_; }
    // The first value of a query parameter, percent-decoded.
    std::optional<std::string> queryValue(const std::string& name) const;
    // Every query parameter in order, name and value percent-decoded; a
    // parameter without "=" has an empty value, and an empty piece between two
    // "&" is no parameter.
    std::vector<std::pair<std::string, std::string>> queryItems() const;
    // The URL without its query and fragment.
    std::string withoutQuery() const;

private:
    std::string text_;
    std::string scheme_;
    std::optional<std::string> authority_;
    std::string host_;
    std::string port_;
    std::string path_;
    std::optional<std::string> query_;
};
