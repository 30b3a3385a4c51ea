#pragma once
// The app-services client's property list, AppServices.plist in the
// application bundle (XML or binary):
//   AppID              string, the app's identifier with app services
//   SignInRedirectURI  string, the absolute redirect URI of sign-in flows
// Other keys are left alone. A list larger or more intricate than any real
// one needs is refused before the property-list library reads it (see
// SettingsFileBounds in Bridge/BundleFile.h).

#include <filesystem>
#include <string>

namespace sim {

struct AppServicesSettings {
    static constexpr const char* fileName = "AppServices.plist";

    std::string appID;
    std::string signInRedirectURI;

    // Throws LaunchFailure naming the file and what is wrong with it.
    static AppServicesSettings load(const std::filesystem::path& bundle);
    // The same, from the file's bytes (in a string: the library reads up to the NUL after them).
    static AppServicesSettings parse(const std::string& bytes);
};

} // namespace sim
