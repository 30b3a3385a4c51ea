#pragma once
// The app-services client. configure() reads the client's property list from
// the application bundle; only after it can the shared push-messaging and
// sign-in clients be had. It is called once: a second call is a programming
// error, which ends the run as a crash.

class AppServicesClient {
public:
    static void configure();
    static bool isConfigured();
};
