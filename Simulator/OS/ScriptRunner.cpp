#include "ScriptRunner.h"

#include "EventParser.h"
#include "LineReader.h"
#include "OperatingSystem.h"

#include <algorithm>
#include <ostream>

namespace sim {

namespace {

bool isBlank(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

} // namespace

int ScriptRunner::run(std::istream& script)
{
    int status = 0;
    LineReader reader(script);
    while (const auto line = reader.next()) {
        const auto refuse = [&](const std::string& message) {
            errors_ << scriptName_ << ':' << line->number << ": " << message << '\n';
            status = 1;
        };
        if (line->tooLong) {
            refuse("the line is longer than " + std::to_string(LineReader::maxLineLength) + " bytes");
            continue;
        }
        if (isBlank(line->text))
            continue;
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
        system_.turnRunLoop();
    }
    system_.terminate();
    return status;
}

} // namespace sim
