#pragma once

#include "tests/rawhost/LockingHost.h"

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace rawhost
{
// One kind of block stream for a real-time check of the whole process call.
struct ProcessCase
{
    Steinberg::int32 channels = 2; // 1: mono in and out, 2: stereo
    bool parameterChanges = false; // automation of several parameters in every block
    bool programChanges = false; // and now and then the program parameter, as the host sets it
    bool blockPrograms = false; // now and then a program sent only in a block, its one change
    bool playing = false; // the transport moving (tempo, project time, bar position, playing)
    bool bypass = false; // the parameter flagged kIsBypass switched on

    std::string name() const;
};

// How test frameworks print a case.
inline void PrintTo (const ProcessCase& processCase, std::ostream* stream) { *stream << processCase.name(); }

// Every combination: mono and stereo; no changes, parameter changes,
// parameter changes with program changes, and blocks whose only change is a
// program; transport stopped and moving; bypass off and on.
std::vector<ProcessCase> allProcessCases();

// What came out of the measured blocks, so that a check of the process
// call cannot pass on calls that processed nothing.
struct ProcessOutcome
{
    bool sounded = false; // some output sample was not zero
    bool passedInputThrough = true; // every output sample was its input sample
};

// Empty when the outcome fits the case, otherwise what does not fit: a
// bypassed case hands its input through unchanged, which shows that the
// blocks reach the plug-in with the host's buffers (the others may well be
// silent for a while: fully wet, with nothing captured yet).
std::string unexpectedOutput (const ProcessCase& processCase, const ProcessOutcome& outcome);

// Starts an instance of the bundle's module through a LockingHost, runs
// warm-up blocks of the case's kind, then measuredBlocks more with the watch
// around exactly each process call. Empty, with the reason, when the
// instance does not start or a process call fails. The host's lock is never
// taken inside the watch; what it records is the locking tests' business.
std::optional<ProcessOutcome> driveProcessCase (const std::string& bundle, const ProcessCase& processCase,
                                                ProcessWatch& watch, int measuredBlocks, std::string& error);
} // namespace rawhost
