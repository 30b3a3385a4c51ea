#include "ApplicationMain.h"

#include "Bridge/BundleFile.h"
#include "Device.h"
#include "FileDescriptor.h"
#include "FileDescriptorReader.h"
#include "FileDescriptorWriter.h"
#include "LaunchFailure.h"
#include "OperatingSystem.h"
#include "Printable.h"
#include "ScriptRunner.h"
#include "Trace.h"

#include <CLI/CLI.hpp>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <iostream>
#include <optional>
#include <unistd.h>

#ifndef APPHOST_SAMPLE_BUNDLE
#define APPHOST_SAMPLE_BUNDLE "bundle"
#endif

namespace sim {

namespace {

bool mainReturns = false;

// Why the script cannot be read at all; nothing when it can be tried.
std::optional<std::error_code> unusableScript(const std::istream& script)
{
    const auto* reader = dynamic_cast<const FileDescriptorReader*>(script.rdbuf());
    return reader ? reader->unusable() : std::nullopt;
}

ExitStatus refuseScript(std::ostream& errors, const std::string& events, std::error_code error)
{
    errors << "apphost: cannot read the event script "
           << (events == "-" ? std::string("from standard input") : printable(events)) << ": "
           << (error == std::errc::is_a_directory ? std::string("it is a folder") : error.message()) << '\n';
    return couldNotStart;
}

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
        if (!(traceOut << cli.help() << std::flush)) {
            errors << "apphost: cannot write the help: " << FileDescriptorWriter::whyFailed(traceOut) << '\n';
            return traceNotWritten;
        }
        return everyLineDelivered;
    } catch (const CLI::ParseError& error) {
        errors << "apphost: " << printable(error.what()) << "\nusage: apphost [--bundle DIR] [--events FILE]\n";
        return couldNotStart;
    }

    std::istream* script = &standardInput;
    FileDescriptor file;
    std::optional<FileDescriptorReader> fileReader;
    std::istream fileStream(nullptr);
    if (events != "-") {
        file = FileDescriptor(::open(events.c_str(), O_RDONLY | O_CLOEXEC));
        if (file.get() < 0)
            return refuseScript(errors, events, std::error_code(errno, std::generic_category()));
        fileStream.rdbuf(&fileReader.emplace(file.get()));
        script = &fileStream;
    }
    if (const auto unusable = unusableScript(*script))
        return refuseScript(errors, events, *unusable);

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
        return couldNotStart;
    }
    return ScriptRunner(system, trace, events, errors).run(*script);
}

int applicationMain(int argc, char* argv[], const std::optional<std::string>&, const std::string& delegateClassName)
{
    // The standard streams as descriptors, so that a read or a write that
    // fails is told apart from the end of the script and from success.
    FileDescriptorReader input(STDIN_FILENO);
    FileDescriptorWriter output(STDOUT_FILENO);
    std::istream standardInput(&input);
    std::ostream standardOutput(&output);
    const int status = runApplication(argc, argv, delegateClassName, standardInput, standardOutput, std::cerr);
    // A run that could not start may still have written something; a run that
    // went on has written everything, and said so if it could not.
    standardOutput.flush();
    if (mainReturns)
        return status;
    // As on the device, a terminated application's process ends here.
    std::exit(status);
}

} // namespace sim
