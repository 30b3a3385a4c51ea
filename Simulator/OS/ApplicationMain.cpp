#include "ApplicationMain.h"

#include "Bridge/BundleFile.h"
#include "Device.h"
#include "LaunchFailure.h"
#include "OperatingSystem.h"
#include "ScriptRunner.h"
#include "Trace.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#ifndef APPHOST_SAMPLE_BUNDLE
#define APPHOST_SAMPLE_BUNDLE "bundle"
#endif

namespace sim {

namespace {

bool mainReturns = false;

} // namespace

void setApplicationMainReturns(bool returns)
{
    mainReturns = returns;
}

int runApplication(int argc, char* argv[], const std::string& delegateClassName, std::istream& standardInput,
    std::ostream& traceOut, std::ostream& errors)
{
    std::string bundle = APPHOST_SAMPLE_BUNDLE;
    std::string events = "-";
    CLI::App cli("Runs the app host on a simulated phone, driven by an event script (JSON Lines).", "apphost");
    cli.add_option("--bundle", bundle, "the application bundle folder")->capture_default_str();
    cli.add_option("--events", events, "the event script, - for standard input")->capture_default_str();
    try {
        cli.parse(argc, argv);
    } catch (const CLI::CallForHelp&) {
        traceOut << cli.help();
        return 0;
    } catch (const CLI::ParseError& error) {
        errors << "apphost: " << error.what() << "\nusage: apphost [--bundle DIR] [--events FILE]\n";
        return 2;
    }

    std::ifstream file;
    std::istream* script = &standardInput;
    if (events != "-") {
        std::error_code ignored;
        if (std::filesystem::is_directory(events, ignored)) {
            errors << "apphost: cannot read the event script " << events << ": it is a folder\n";
            return 2;
        }
        file.open(events, std::ios::binary);
        if (!file) {
            errors << "apphost: cannot read the event script " << events << ": " << std::strerror(errno) << '\n';
            return 2;
        }
        script = &file;
    }

    Trace trace(&traceOut);
    Device device(bundle, trace);
    OperatingSystem system(device);
    try {
        // As at installation: a bundle the runtime cannot read is not started.
        checkBundleFolder(bundle);
        device.runtimeConfiguration();
        system.launch(delegateClassName);
    } catch (const LaunchFailure& failure) {
        errors << "apphost: " << failure.what() << '\n';
        return 2;
    }
    return ScriptRunner(system, events, errors).run(*script);
}

int applicationMain(int argc, char* argv[], const std::optional<std::string>&, const std::string& delegateClassName)
{
    const int status = runApplication(argc, argv, delegateClassName, std::cin, std::cout, std::cerr);
    if (mainReturns)
        return status;
    // As on the device, a terminated application's process ends here.
    std::cout.flush();
    std::exit(status);
}

} // namespace sim
