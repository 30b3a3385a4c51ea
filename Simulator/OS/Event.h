/*
 * Each kind of event a script line can name is a plain struct holding the values parsed from that
 * line. Event is a variant over all of them, so the parser builds one alternative and
 * OperatingSystem::deliver dispatches on which one it holds. An optional member stays empty when
 * the line left that field out.
 */
#pragma once
// The operating-system events of an event script, one per line.

#include "platform/NSURL.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace sim {

struct OpenedURL {
    std::shared_ptr<NSURL> url;
    std::optional<std::string> sourceApplication;
    std::optional<std::string> annotation;
    // Stays false unless the line's URL object sets it.
    bool openInPlace = false;
};

struct Activity {
    std::string type;
    std::shared_ptr<NSURL> webpageURL;
};

struct ConnectEvent {
    std::string scene;
    // Empty when the line has no "kind"; true for "window" and false for "other".
    std::optional<bool> windowScene;
    std::optional<std::string> role;
    std::vector<OpenedURL> urls;
    std::vector<Activity> activities;
};
struct OpenEvent {
    std::string scene;
    std::vector<OpenedURL> urls;
};
struct ContinueEvent {
    std::string scene;
    Activity activity;
};
struct RegisteredEvent {
    // The device token's bytes, decoded from the hex string written in the line.
    std::vector<std::uint8_t> token;
};
struct RegistrationFailedEvent {
    std::string domain;
    std::int64_t code = 0;
    std::string description;
};
struct SignInEvent {
    std::optional<std::string> state;
};
struct DisconnectEvent {
    std::string scene;
};
struct DestroyEvent {
    std::string scene;
};
struct TerminateEvent { };

using Event = std::variant<ConnectEvent, OpenEvent, ContinueEvent, RegisteredEvent, RegistrationFailedEvent,
    SignInEvent, DisconnectEvent, DestroyEvent, TerminateEvent>;

} // namespace sim
