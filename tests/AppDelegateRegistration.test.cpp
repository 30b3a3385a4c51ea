// The end of push registration: the device token reaches the push-messaging
// client before the runtime's observers hear of it; a failure is announced
// with the very error and never reaches the client.

#include "AppDelegate.h"
#include "SimulatedPlatform.h"
#include "platform/NSNotificationCenter.h"
#include "platform/PushMessagingClient.h"
#include "platform/RemoteNotificationNames.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;

Bytes bytesOf(const NSData& data)
{
    return Bytes(data.bytes(), data.bytes() + data.length());
}

std::shared_ptr<NSData> dataOf(const Bytes& bytes)
{
    return NSData::dataWithBytes_length(bytes.data(), bytes.size());
}

// Returns no value when there is no push-messaging client or it holds no token, and the token's
// bytes otherwise, so an empty token the client does hold compares as an empty vector, not as
// nullopt.
std::optional<Bytes> clientToken()
{
    const auto messaging = PushMessagingClient::messaging();
    if (!messaging || !messaging->APNSToken())
        return std::nullopt;
    return bytesOf(*messaging->APNSToken());
}

// Hears both outcomes on the default center, noting what the push client
// held at the moment of each post.
class RegistrationListener {
public:
    // One notification as received, with clientTokenDuringPost taken by clientToken() inside the
    // observer, which is how a test sees whether the client already had the token while observers
    // ran.
    struct Heard {
        NSNotificationName name;
        std::shared_ptr<NSObject> object;
        std::shared_ptr<NSObject> userInfo;
        std::optional<Bytes> clientTokenDuringPost;
    };

    RegistrationListener()
        : center_(NSNotificationCenter::defaultCenter())
    {
        // One observer per outcome; SetUp asserts the two names differ, so each post reaches only
        // one of these observers.
        for (const auto& name : {RemoteNotificationsRegistered, RemoteNotificationsRegistrationFailed}) {
            tokens_.push_back(center_->addObserverForName_usingBlock(name, [this](const NSNotification& notification) {
                heard.push_back({notification.name(), notification.object(), notification.userInfo(), clientToken()});
            }));
        }
    }
    // Removes every observer it added, so a later test's posts never append to a destroyed
    // listener.
    ~RegistrationListener()
    {
        for (const auto token : tokens_)
            center_->removeObserver(token);
    }
    // Copies are deleted because the registered blocks capture this; a copy would own no observers
    // and its heard would never fill.
    RegistrationListener(const RegistrationListener&) = delete;
    RegistrationListener& operator=(const RegistrationListener&) = delete;

    std::vector<Heard> heard;

private:
    std::shared_ptr<NSNotificationCenter> center_;
    // Values returned by addObserverForName_usingBlock, kept only to pass back to removeObserver.
    std::vector<std::size_t> tokens_;
};

class RemoteRegistration : public testing::Test {
protected:
    // The body runs after every member is built, so delegate and listener already exist when app
    // services are turned on; SetUp then checks that the push client exists.
    RemoteRegistration() { platform.withAppServices(); }

    void SetUp() override
    {
        // An observer of one outcome must not hear the other.
        ASSERT_NE(RemoteNotificationsRegistered, RemoteNotificationsRegistrationFailed);
        ASSERT_TRUE(delegate);
        ASSERT_TRUE(PushMessagingClient::messaging());
    }

    void registered(const std::shared_ptr<NSData>& token)
    {
        delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(
            UIApplication::sharedApplication(), token);
    }
    void failed(const std::shared_ptr<NSError>& error)
    {
        delegate->application_didFailToRegisterForRemoteNotificationsWithError(
            UIApplication::sharedApplication(), error);
    }

    // Declared first, so it is built before the delegate and the listener and destroyed after
    // them.
    test::SimulatedPlatform platform;
    std::shared_ptr<AppDelegate> delegate = alloc<AppDelegate>()->init();
    RegistrationListener listener;
};

} // namespace

// --- Success, one token per case ------------------------------------------

struct TokenCase {
    const char* label;
    Bytes token;
};

// Lets gtest print a case by its label and size rather than its bytes, e.g. "long (300 bytes)".
void PrintTo(const TokenCase& tokenCase, std::ostream* out)
{
    *out << tokenCase.label << " (" << tokenCase.token.size() << " bytes)";
}

class RemoteRegistrationToken : public RemoteRegistration, public testing::WithParamInterface<TokenCase> { };

TEST_P(RemoteRegistrationToken, ReachesTheClientBeforeTheAnnouncementCarryingTheSameBytes)
{
    const Bytes& token = GetParam().token;
    registered(dataOf(token));

    // The trace shows the client took the token before the post; clientTokenDuringPost below
    // confirms it from inside the post.
    EXPECT_THAT(platform.names(), ElementsAre("push.apnsToken", "notification.posted"));
    EXPECT_EQ(clientToken(), token);

    ASSERT_EQ(listener.heard.size(), 1u);
    const auto& heard = listener.heard[0];
    EXPECT_EQ(heard.name, RemoteNotificationsRegistered);
    EXPECT_EQ(heard.clientTokenDuringPost, token) << "observers ran before the client had the token";
    const auto object = std::dynamic_pointer_cast<NSData>(heard.object);
    ASSERT_TRUE(object) << "the notification's object is not a data object";
    EXPECT_EQ(bytesOf(*object), token);
    EXPECT_FALSE(heard.userInfo);
    // The platform's own record of the post names the success notification, as the listener saw.
    EXPECT_EQ(platform.recordsNamed("notification.posted")[0]["name"], RemoteNotificationsRegistered);
}

INSTANTIATE_TEST_SUITE_P(Tokens, RemoteRegistrationToken,
    testing::Values(
        TokenCase {"typical",
            Bytes {0x3f, 0x2a, 0x9c, 0x01, 0xd4, 0x77, 0xe0, 0x5b, 0x12, 0x88, 0xac, 0x4d, 0x6e, 0xf1, 0x03, 0xb9, 0x20,
                0x5a, 0xc7, 0x91, 0x0e, 0x44, 0xfd, 0x36, 0x8b, 0x72, 0x19, 0xe5, 0xa0, 0x0c, 0x5f, 0xd2}},
        TokenCase {"empty", Bytes {}}, TokenCase {"one zero byte", Bytes {0x00}},
        TokenCase {"zeros inside and extremes", Bytes {0xff, 0x00, 0x00, 0x80, 0x7f, 0x01, 0x00}},
        TokenCase {"long", Bytes(300, 0xa5)}),
    [](const testing::TestParamInfo<TokenCase>& info) {
        // gtest allows only letters, digits and underscores in parameter names, so any other
        // character becomes '_', e.g. "one zero byte" becomes one_zero_byte; the cast keeps
        // std::isalnum defined for bytes above 0x7f.
        std::string name;
        for (const char c : std::string(info.param.label))
            name.push_back(std::isalnum(static_cast<unsigned char>(c)) ? c : '_');
        return name;
    });

// --- Repeats and failures -------------------------------------------------

TEST_F(RemoteRegistration, TheSameTokenTwiceTakesBothStepsTwice)
{
    const Bytes bytes {0xde, 0xad, 0xbe, 0xef};
    const auto token = dataOf(bytes);
    // The same data object registered twice is not deduplicated: each call sets the client's token
    // and posts again.
    registered(token);
    registered(token);

    EXPECT_THAT(platform.names(),
        ElementsAre("push.apnsToken", "notification.posted", "push.apnsToken", "notification.posted"));
    ASSERT_EQ(listener.heard.size(), 2u);
    for (const auto& heard : listener.heard) {
        EXPECT_EQ(heard.name, RemoteNotificationsRegistered);
        EXPECT_EQ(heard.clientTokenDuringPost, bytes);
    }
    EXPECT_EQ(clientToken(), bytes);
}

TEST_F(RemoteRegistration, FailureIsAnnouncedWithTheVeryErrorAndNeverReachesTheClient)
{
    // ASSERT_EQ inside the lambda returns only from the lambda, so the test body goes on. The
    // error is compared by pointer: the announced object must be the very one delivered. A trace
    // holding only the post shows the failure set no token.
    const auto expectOneFailureAnnouncement = [this](const std::shared_ptr<NSError>& error) {
        ASSERT_EQ(listener.heard.size(), 1u);
        const auto& heard = listener.heard[0];
        EXPECT_EQ(heard.name, RemoteNotificationsRegistrationFailed);
        EXPECT_EQ(heard.object, error) << "the error announced is not the one delivered";
        EXPECT_FALSE(heard.userInfo);
        EXPECT_THAT(platform.names(), ElementsAre("notification.posted"));
    };

    // With no token yet, the client stays without one.
    const auto first
        = NSError::errorWithDomain_code_description("NSCocoaErrorDomain", 3010, "no valid aps-environment");
    failed(first);
    expectOneFailureAnnouncement(first);
    EXPECT_FALSE(PushMessagingClient::messaging()->APNSToken());

    // A token the client holds is not withdrawn.
    const auto token = dataOf({0x01, 0x02, 0x03});
    // Registering first gives the client a token; clearing heard and the trace afterwards lets the
    // check count only what the second failure causes.
    registered(token);
    listener.heard.clear();
    platform.trace.clear();
    const auto second = NSError::errorWithDomain_code_description("NSURLErrorDomain", -1009, "offline");
    failed(second);
    expectOneFailureAnnouncement(second);
    // Pointer equality: the client still holds the same data object registered above.
    EXPECT_EQ(PushMessagingClient::messaging()->APNSToken(), token);
}

// --- Without app services -------------------------------------------------

TEST(RemoteRegistrationWithoutAppServices, TheTokenIsStillAnnounced)
{
    // No withAppServices call here, so there is no push-messaging client, as the assertion below
    // confirms.
    test::SimulatedPlatform platform;
    RegistrationListener listener;
    const auto delegate = alloc<AppDelegate>()->init();
    ASSERT_FALSE(PushMessagingClient::messaging());

    const Bytes bytes {0x10, 0x20, 0x30};
    delegate->application_didRegisterForRemoteNotificationsWithDeviceToken(
        UIApplication::sharedApplication(), dataOf(bytes));

    // Only the post is traced: with no client the token step is skipped, yet observers still get
    // the token's bytes.
    EXPECT_THAT(platform.names(), ElementsAre("notification.posted"));
    ASSERT_EQ(listener.heard.size(), 1u);
    EXPECT_EQ(listener.heard[0].name, RemoteNotificationsRegistered);
    const auto object = std::dynamic_pointer_cast<NSData>(listener.heard[0].object);
    ASSERT_TRUE(object);
    EXPECT_EQ(bytesOf(*object), bytes);
    EXPECT_FALSE(PushMessagingClient::messaging());
}
