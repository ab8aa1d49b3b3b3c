#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <vector>

// Runs a program that names its steps on its output, and bounds each step
// with a time limit, so that a program that hangs ends the run and the run
// says in which step it hung.
//
// The program marks its steps with lines of tab-separated fields:
//   @@ STEP <name>    a step begins
//   @@ DONE <name>    it is over
//   @@ <anything>     a record, kept for the caller
// The time from its start to its first STEP is bounded as a step the caller
// names, and the time after each DONE as "after <name>", up to the next STEP
// or the program's exit.
namespace marked
{
struct StepTime
{
    std::string name;
    double seconds = 0.0;
    bool finished = false;
};

struct Run
{
    std::vector<StepTime> steps; // in the order they began
    std::vector<std::vector<std::string>> records; // every other "@@" line, split at tabs, without the "@@"
    std::string output; // standard output and standard error together
    std::optional<std::string> hungStep; // the step that outlived its limit, when one did
    int exitCode = -1; // -1 when the program was killed or did not start

    bool succeeded() const { return ! hungStep && exitCode == 0; }
    const StepTime* step (const std::string& name) const;
    // The last lines of the output, for failure messages.
    std::string tail (int lines = 40) const;
};

struct Command
{
    std::vector<std::string> arguments; // arguments[0] is the program's path
    std::vector<std::string> environment; // "NAME=value", the program's whole environment
    std::string firstStep; // what the time before the first STEP is called
};

// Runs the command to its end, or until a step outlives `stepLimit`, when it
// kills the program's whole process group.
Run run (const Command& command, std::chrono::milliseconds stepLimit);
} // namespace marked
