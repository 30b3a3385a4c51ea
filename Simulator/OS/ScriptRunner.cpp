/*
 * Runs a script line by line. Each line is checked in turn for length, blankness, termination,
 * parse errors and refusal, and only a delivered event turns the run loop. Refused lines are
 * reported to errors as name:line: message and change the status without stopping the run. At the
 * end the system is terminated and the trace flushed, and a failed flush outranks any other
 * status.
 */
#include "ScriptRunner.h"

#include "EventParser.h"
#include "FileDescriptorReader.h"
#include "FileDescriptorWriter.h"
#include "LineReader.h"
#include "OperatingSystem.h"
#include "Printable.h"
#include "Trace.h"

#include <algorithm>
#include <ostream>

namespace sim {

namespace {

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

ScriptRunner::ScriptRunner(OperatingSystem& system, Trace& trace, const std::string& scriptName, std::ostream& errors)
    : system_(system)
    , trace_(trace)
    , scriptName_(printable(scriptName))
    , errors_(errors)
{
}

ExitStatus ScriptRunner::run(std::istream& script)
{
    ExitStatus status = everyLineDelivered;
    // The reader is given the trace's flush, so records can be written out before it waits for
    // more input.
    LineReader reader(script, LineReader::maxLineLength, [this] { return trace_.flush(); });
    std::size_t lineNumber = 0;
    // Captures lineNumber by reference, so each message names the line read last. Status only ever
    // moves to someLineNotDelivered.
    const auto refuse = [&](const std::string& message) {
        errors_ << scriptName_ << ':' << lineNumber << ": " << message << '\n';
        status = someLineNotDelivered;
    };
    try {
        // Once the trace has failed, no further line is read.
        while (!trace_.failed()) {
            const auto line = reader.next();
            if (!line)
                break;
            lineNumber = line->number;
            if (line->tooLong) {
                refuse("the line is longer than " + std::to_string(LineReader::maxLineLength) + " bytes");
                continue;
            }
            if (isBlank(line->text))
                continue;
            // Every nonblank line after termination is refused on its own, while blank lines still
            // pass silently.
            if (system_.terminated()) {
                refuse("the application has terminated; no event is delivered after \"terminate\"");
                continue;
            }
            auto parsed = parseEvent(line->text);
            if (const auto* error = std::get_if<ParseError>(&parsed)) {
                refuse(error->message);
                continue;
            }
            if (const auto refused = system_.deliver(std::get<Event>(parsed))) {
                refuse(*refused);
                continue;
            }
            // Runs only after a delivered event, never after a refused one.
            system_.turnRunLoop();
        }
    } catch (const FileDescriptorReader::Failure& failure) {
        // What was read so far has run; the rest of the script is lost.
        ++lineNumber;
        refuse("cannot read the script: " + failure.code().message());
    }
    // Reached after a read failure too, so the application always ends.
    system_.terminate();
    if (!trace_.flush()) {
        errors_ << "apphost: cannot write the trace: " << FileDescriptorWriter::whyFailed(*trace_.output()) << '\n';
        return traceNotWritten;
    }
    return status;
}

} // namespace sim
