#pragma once

#include "LockingHost.h"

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
    bool playing = false; // the transport moving (tempo, project time, bar position, playing)
    bool bypass = false; // the parameter flagged kIsBypass switched on

    std::string name() const;
};

// How test frameworks print a case.
inline void PrintTo (const ProcessCase& processCase, std::ostream* stream) { *stream << processCase.name(); }

// Every combination: mono and stereo; no changes, parameter changes, and
// parameter changes with program changes; transport stopped and moving;
// bypass off and on.
std::vector<ProcessCase> allProcessCases();

// Starts an instance of the bundle's module through a LockingHost, runs
// warm-up blocks of the case's kind, then measuredBlocks more with the watch
// around exactly each process call. False, with the reason, when the
// instance does not start or a process call fails. The host's lock is never
// taken inside the watch; what it records is the locking tests' business.
bool driveProcessCase (const std::string& bundle, const ProcessCase& processCase, ProcessWatch& watch,
                       int measuredBlocks, std::string& error);
} // namespace rawhost
