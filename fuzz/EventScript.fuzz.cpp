// Arbitrary bytes as an event script, through the whole run: line reader,
// parser, operating system, the host's delegates and the platform behind them.
// Each input gets a fresh phone, so nothing one input did can cause or hide a
// fault in the next; a fault is an escaped exception, a sanitizer report, a
// leak or a hang.

#include "AppDelegate.h"
#include "Device.h"
#include "DiscardingBuffer.h"
#include "OS/OperatingSystem.h"
#include "OS/ScriptRunner.h"
#include "Trace.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // As main does: naming the class registers it before the system looks it up.
    (void)AppDelegate::class_();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    DiscardingBuffer discard;
    std::ostream discarded(&discard);
    sim::Trace trace(&discarded);
    sim::Device device(SAMPLE_BUNDLE, trace);
    sim::OperatingSystem system(device);
    system.launch(NSStringFromClass(AppDelegate::class_()));
    std::istringstream script(std::string(reinterpret_cast<const char*>(data), size));
    sim::ScriptRunner(system, trace, "fuzz", discarded).run(script);
    return 0;
}
