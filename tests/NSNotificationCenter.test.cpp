// The notification center: a post runs the observers of its name, in the order
// they were added, and no others; observers added or removed while a post runs
// (by an observer of that very post, say) change who hears the next post, not
// this one.

#include "platform/NSNotificationCenter.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// unheard never gets an observer, so posting it shows that a post runs nothing when no observer
// has its name.
const NSNotificationName registered = "Registered";
const NSNotificationName failed = "Failed";
const NSNotificationName unheard = "Unheard";

// Observers that note, in one log, who heard which post.
class Listeners {
public:
    // Registers an observer that checks it got the name it was added for, appends "who heard name"
    // to the shared log, then runs whileHearing on these same Listeners so a case can change the
    // center in the middle of a post. Returns the center's token, the value removeObserver takes.
    std::size_t add(
        const NSNotificationName& name, const std::string& who, std::function<void(Listeners&)> whileHearing = nullptr)
    {
        return center->addObserverForName_usingBlock(
            name, [this, who, name, whileHearing](const NSNotification& heard) {
                EXPECT_EQ(heard.name(), name);
                log.push_back(who + " heard " + heard.name());
                if (whileHearing)
                    whileHearing(*this);
            });
    }

    // Clears the log first, so the result holds only what this one post caused, including any
    // nested post an observer makes.
    std::vector<std::string> post(const NSNotificationName& name)
    {
        log.clear();
        center->postNotificationName_object(name, nullptr);
        return log;
    }

    std::shared_ptr<NSNotificationCenter> center = alloc<NSNotificationCenter>();
    std::vector<std::string> log;
    // Filled by the tests that remove given observers from inside a block; at() throws on a
    // missing index instead of reading past the end.
    std::vector<std::size_t> tokens;
};

TEST(NSNotificationCenterPost, RunsTheObserversOfItsNameInTheOrderAddedAndNoOthers)
{
    Listeners listeners;
    listeners.add(registered, "first");
    listeners.add(failed, "other");
    const auto second = listeners.add(registered, "second");
    listeners.add(registered, "third");
    // objectsSeen compares shared pointers, so every observer must receive the very object that
    // was posted.
    const auto object = alloc<NSObject>();
    std::vector<std::shared_ptr<NSObject>> objectsSeen;
    listeners.center->addObserverForName_usingBlock(
        registered, [&](const NSNotification& heard) { objectsSeen.push_back(heard.object()); });

    // Cleared by hand because this post passes an object and post() always passes nullptr.
    listeners.log.clear();
    listeners.center->postNotificationName_object(registered, object);
    EXPECT_EQ(listeners.log,
        (std::vector<std::string> {"first heard Registered", "second heard Registered", "third heard Registered"}));
    EXPECT_EQ(objectsSeen, std::vector {object});
    EXPECT_EQ(listeners.post(failed), std::vector<std::string> {"other heard Failed"});
    EXPECT_TRUE(listeners.post(unheard).empty());

    // Removing the middle observer leaves first and third in their order; an observer added later
    // to failed runs after the one already there.
    listeners.center->removeObserver(second);
    EXPECT_EQ(
        listeners.post(registered), (std::vector<std::string> {"first heard Registered", "third heard Registered"}));
    listeners.add(failed, "another");
    EXPECT_EQ(listeners.post(failed), (std::vector<std::string> {"other heard Failed", "another heard Failed"}));
}

TEST(NSNotificationCenterPost, ObserversChangedDuringAPostHearTheNextPostNotThisOne)
{
    // Each case gives what the first observer does while hearing the first post, plus the logs
    // expected from that post and from the next one.
    const struct {
        const char* what;
        // What the first observer does while it hears the first post.
        std::function<void(Listeners&)> change;
        std::vector<std::string> thisPost;
        std::vector<std::string> nextPost;
    } cases[] = {
        {"removes the second", [](Listeners& l) { l.center->removeObserver(l.tokens.at(1)); },
            {"first heard Registered", "second heard Registered"}, {"first heard Registered"}},
        {"removes itself", [](Listeners& l) { l.center->removeObserver(l.tokens.at(0)); },
            {"first heard Registered", "second heard Registered"}, {"second heard Registered"}},
        {"removes every observer of the name",
            [](Listeners& l) {
                l.center->removeObserver(l.tokens.at(0));
                l.center->removeObserver(l.tokens.at(1));
            },
            {"first heard Registered", "second heard Registered"}, {}},
        {"adds a third", [](Listeners& l) { l.add(registered, "third"); },
            {"first heard Registered", "second heard Registered"},
            {"first heard Registered", "second heard Registered", "third heard Registered"}},
        {"posts another name, whose observer removes the second",
            [](Listeners& l) { l.center->postNotificationName_object(failed, nullptr); },
            {"first heard Registered", "other heard Failed", "second heard Registered"}, {"first heard Registered"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Listeners listeners;
        bool changed = false;
        // The changed flag makes the change happen on the first post only; without it the second
        // post would repeat the change, adding yet another third, for example.
        listeners.tokens.push_back(listeners.add(registered, "first", [&](Listeners& l) {
            if (!changed) {
                changed = true;
                c.change(l);
            }
        }));
        listeners.tokens.push_back(listeners.add(registered, "second"));
        // This observer only runs in the last case, where the first observer posts failed from
        // inside the registered post; the nested post logs "other" between first and second and
        // removes the second.
        listeners.add(failed, "other", [](Listeners& l) { l.center->removeObserver(l.tokens.at(1)); });

        // The first post runs the observers as they stood when it began, and the second shows the
        // change: with "removes itself", both are heard first, then only the second.
        EXPECT_EQ(listeners.post(registered), c.thisPost);
        EXPECT_EQ(listeners.post(registered), c.nextPost);
    }
}

} // namespace
