// NSSet compares its members by identity, as NSObject does by default: two
// open-URL contexts for the same URL are two things the app was asked to open.

#include "platform/NSSet.h"
#include "platform/NSURL.h"
#include "platform/UIOpenURLContext.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

namespace {

// Each call builds a new context, so two calls with the same URL give two distinct objects with
// equal contents.
std::shared_ptr<UIOpenURLContext> contextFor(const std::shared_ptr<NSURL>& url)
{
    return std::make_shared<UIOpenURLContext>(url, std::make_shared<UISceneOpenURLOptions>());
}

// Collects raw pointers, so two member lists compare by identity and regardless of the order the
// set iterates in.
std::set<const UIOpenURLContext*> membersOf(const NSSet<UIOpenURLContext>& set)
{
    std::set<const UIOpenURLContext*> members;
    for (const auto& member : set)
        members.insert(member.get());
    return members;
}

TEST(NSSetIdentity, EqualValuedObjectsAreDistinctMembers)
{
    const auto url = NSURL::URLWithString("myapp://open?item=1");
    // The same URL object, and an equal URL made separately.
    const auto first = contextFor(url);
    const auto second = contextFor(url);
    // third's URL is parsed separately but is equal in text, and its context still counts as a
    // member of its own.
    const auto third = contextFor(NSURL::URLWithString("myapp://open?item=1"));

    const NSSet<UIOpenURLContext> set({first, second, third});

    // Three members: contexts are not merged because their URLs are equal or even the same object.
    EXPECT_EQ(set.count(), 3u);
    EXPECT_EQ(membersOf(set), (std::set<const UIOpenURLContext*> {first.get(), second.get(), third.get()}));
}

TEST(NSSetIdentity, TheSameObjectTwiceIsOneMember)
{
    const auto context = contextFor(NSURL::URLWithString("myapp://open"));
    const auto other = contextFor(NSURL::URLWithString("myapp://open"));

    // The same pointer given twice is one member, both when building from a list and through
    // addObject: context added twice plus other counts two.
    const NSSet<UIOpenURLContext> built({context, context});
    EXPECT_EQ(built.count(), 1u);

    NSMutableSet<UIOpenURLContext> grown;
    grown.addObject(context);
    grown.addObject(other);
    grown.addObject(context);
    EXPECT_EQ(grown.count(), 2u);
    EXPECT_EQ(membersOf(grown), (std::set<const UIOpenURLContext*> {context.get(), other.get()}));
}

TEST(NSSetIdentity, MembershipIsByIdentity)
{
    const auto member = contextFor(NSURL::URLWithString("myapp://open"));
    // lookalike holds the member's very URL object and still is not found: only the member's
    // pointer itself matches.
    const auto lookalike = contextFor(member->URL());
    const NSSet<UIOpenURLContext> set({member});

    EXPECT_TRUE(set.containsObject(member));
    EXPECT_FALSE(set.containsObject(lookalike));
    EXPECT_FALSE(set.containsObject(nullptr));
}

TEST(NSSetIdentity, NothingIsNeverAMember)
{
    const auto context = contextFor(NSURL::URLWithString("myapp://open"));

    // Null entries are dropped when building and by addObject; a set left empty has begin equal to
    // end.
    const NSSet<UIOpenURLContext> built({nullptr, context, nullptr});
    EXPECT_EQ(built.count(), 1u);
    EXPECT_EQ(membersOf(built), (std::set<const UIOpenURLContext*> {context.get()}));

    NSMutableSet<UIOpenURLContext> grown;
    grown.addObject(nullptr);
    EXPECT_EQ(grown.count(), 0u);
    EXPECT_EQ(grown.begin(), grown.end());
    EXPECT_FALSE(grown.containsObject(nullptr));
}

// The weak_ptr stays alive after the last outside shared_ptr leaves its scope, so the set holds an
// owning reference to each member.
TEST(NSSetIdentity, KeepsItsMembersAlive)
{
    NSMutableSet<UIOpenURLContext> set;
    std::weak_ptr<UIOpenURLContext> watched;
    {
        const auto context = contextFor(NSURL::URLWithString("myapp://open"));
        watched = context;
        set.addObject(context);
    }
    ASSERT_FALSE(watched.expired());
    EXPECT_TRUE(set.containsObject(watched.lock()));
}

} // namespace
