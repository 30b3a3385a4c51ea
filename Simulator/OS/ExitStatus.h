#pragma once
// How a run of apphost ended, as its exit status tells the program that drives it.

namespace sim {

enum ExitStatus : int {
    // Every line of the script was delivered and the whole trace written.
    everyLineDelivered = 0,
    // Some line was refused, or the script could not be read to its end.
    someLineNotDelivered = 1,
    // Nothing ran: bad arguments, a script that cannot be opened, a bundle that cannot be used.
    couldNotStart = 2,
    // The trace could not be written; the run stopped reading the script there.
    traceNotWritten = 3,
};

} // namespace sim
