#include "tests/daw/MarkedProcess.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace marked
{
namespace
{
using Clock = std::chrono::steady_clock;

std::vector<std::string> splitAtTabs (const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true)
    {
        const auto tab = line.find ('\t', start);
        fields.push_back (line.substr (start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos)
            return fields;
        start = tab + 1;
    }
}

std::vector<char*> pointersTo (const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    for (const auto& s : strings)
        pointers.push_back (const_cast<char*> (s.c_str()));
    pointers.push_back (nullptr);
    return pointers;
}

// The step being timed: a named step between its STEP and DONE, or the time
// around them, which belongs to no step but is bounded all the same.
class StepClock
{
public:
    StepClock (Run& runToFill, const std::string& firstStep) : run (runToFill) { begin (firstStep, false); }

    void begin (const std::string& name, bool namedStep = true)
    {
        closeOpenStep (true);
        current = name;
        open = true;
        named = namedStep;
        started = Clock::now();
    }

    void end()
    {
        closeOpenStep (true);
        current = "after " + (run.steps.empty() ? std::string() : run.steps.back().name);
        started = Clock::now();
    }

    // The program stopped: a step it began and never ended is unfinished,
    // while the time before its first step ends with it.
    void stop() { closeOpenStep (! named); }

    Clock::time_point deadline (std::chrono::milliseconds limit) const { return started + limit; }
    const std::string& name() const { return current; }

private:
    void closeOpenStep (bool finished)
    {
        if (! open)
            return;
        const std::chrono::duration<double> elapsed = Clock::now() - started;
        run.steps.push_back ({ current, elapsed.count(), finished });
        open = false;
    }

    Run& run;
    std::string current;
    bool open = false;
    bool named = false; // a step the program began, not the time around its steps
    Clock::time_point started;
};

void takeLine (const std::string& line, Run& run, StepClock& clock)
{
    if (line.rfind ("@@\t", 0) != 0)
        return;
    auto fields = splitAtTabs (line.substr (3));
    if (fields[0] == "STEP" && fields.size() > 1)
        clock.begin (fields[1]);
    else if (fields[0] == "DONE")
        clock.end();
    else
        run.records.push_back (std::move (fields));
}

// Waits, without reaping it, until the child has exited or the deadline
// passes, so that its process group cannot be taken by another process
// before the group is cleared.
bool waitForExit (pid_t child, Clock::time_point deadline)
{
    while (true)
    {
        siginfo_t info {};
        if (waitid (P_PID, (id_t) child, &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        {
            if (errno == EINTR)
                continue;
            return true; // no such child: nothing is left to wait for
        }
        if (info.si_pid == child)
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for (std::chrono::milliseconds (10));
    }
}

int reap (pid_t child)
{
    int status = 0;
    while (waitpid (child, &status, 0) < 0 && errno == EINTR)
    {
    }
    return WIFEXITED (status) ? WEXITSTATUS (status) : -1;
}
} // namespace

const StepTime* Run::step (const std::string& name) const
{
    for (const auto& s : steps)
        if (s.name == name)
            return &s;
    return nullptr;
}

std::string Run::tail (int lines) const
{
    auto start = output.size();
    for (int found = 0; start > 0 && found <= lines; --start)
        if (output[start - 1] == '\n')
            ++found;
    return output.substr (start);
}

Run run (const Command& command, std::chrono::milliseconds stepLimit)
{
    Run result;
    int pipeEnds[2];
    if (pipe2 (pipeEnds, O_CLOEXEC) != 0)
    {
        result.output = std::string ("no pipe: ") + std::strerror (errno);
        return result;
    }

    // Everything the child needs is made before fork: the test binary has
    // threads, so the child calls nothing that may allocate before exec.
    const auto argv = pointersTo (command.arguments);
    const auto envp = pointersTo (command.environment);
    const auto child = fork();
    if (child == 0)
    {
        setpgid (0, 0);
        const auto devNull = open ("/dev/null", O_RDONLY);
        dup2 (devNull, 0);
        dup2 (pipeEnds[1], 1);
        dup2 (pipeEnds[1], 2);
        execve (argv[0], argv.data(), envp.data());
        _exit (127);
    }
    close (pipeEnds[1]);
    if (child < 0)
    {
        close (pipeEnds[0]);
        result.output = std::string ("no fork: ") + std::strerror (errno);
        return result;
    }
    setpgid (child, child); // as the child does: whichever runs first

    StepClock clock (result, command.firstStep);
    std::string pending;
    bool hung = false;
    while (true)
    {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (clock.deadline (stepLimit) - Clock::now());
        if (left.count() <= 0)
        {
            hung = true;
            break;
        }
        pollfd readable { pipeEnds[0], POLLIN, 0 };
        const auto ready = poll (&readable, 1, (int) left.count());
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0)
            continue; // the deadline is checked above
        char buffer[4096];
        const auto count = read (pipeEnds[0], buffer, sizeof (buffer));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break; // the child and whatever it started closed their output
        result.output.append (buffer, (size_t) count);
        pending.append (buffer, (size_t) count);
        for (auto newline = pending.find ('\n'); newline != std::string::npos; newline = pending.find ('\n'))
        {
            takeLine (pending.substr (0, newline), result, clock);
            pending.erase (0, newline + 1);
        }
    }
    close (pipeEnds[0]);

    if (! hung && ! waitForExit (child, clock.deadline (stepLimit)))
        hung = true;
    if (hung)
    {
        result.hungStep = clock.name();
        kill (-child, SIGKILL);
        waitForExit (child, Clock::now() + std::chrono::seconds (10));
    }
    clock.stop();
    kill (-child, SIGKILL); // anything the program left running in its group
    const auto exitCode = reap (child);
    result.exitCode = hung ? -1 : exitCode;
    return result;
}
} // namespace marked
