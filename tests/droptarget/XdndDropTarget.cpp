// A small window that takes one drop through XDND, as a file manager or a
// DAW's track area does, for the tests that drag files out of the plug-in.
// Plain Xlib, so that it sees the protocol exactly as the drag source speaks
// it, with no toolkit's own drag code in between.
//
//   ondrel_drop_target LOG X Y WIDTH HEIGHT SECONDS
//
// It opens a window at (X, Y) of WIDTH x HEIGHT that says it takes drops
// (XdndAware, version 5), accepts text/uri-list as a copy, and appends one
// line per event to LOG, flushed at once, so a test can follow it while it
// runs:
//   ready WINDOW ROOTX ROOTY WIDTH HEIGHT   mapped, with its place on the screen
//   enter VERSION TYPE,TYPE,...              a drag came in
//   position ROOTX ROOTY ACTION ACCEPTED     a position, the action asked for, our answer
//   leave                                    the drag went away
//   drop                                     released over us; the data is asked for
//   data TYPE BYTES                          the data arrived
//   uri URI                                  one line of the text/uri-list, as sent
//   finished                                 XdndFinished sent: exits with 0
//   error MESSAGE                            exits with 1
//   timeout                                  no drop within SECONDS: exits with 2
#include "tests/window/UserPlacedWindow.h"
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
constexpr long ourVersion = 5;

struct Atoms
{
    explicit Atoms (Display* display) :
        aware (XInternAtom (display, "XdndAware", False)),
        enter (XInternAtom (display, "XdndEnter", False)),
        position (XInternAtom (display, "XdndPosition", False)),
        status (XInternAtom (display, "XdndStatus", False)),
        leave (XInternAtom (display, "XdndLeave", False)),
        drop (XInternAtom (display, "XdndDrop", False)),
        finished (XInternAtom (display, "XdndFinished", False)),
        selection (XInternAtom (display, "XdndSelection", False)),
        typeList (XInternAtom (display, "XdndTypeList", False)),
        actionCopy (XInternAtom (display, "XdndActionCopy", False)),
        uriList (XInternAtom (display, "text/uri-list", False)),
        dropData (XInternAtom (display, "ONDREL_DROP_DATA", False))
    {
    }

    Atom aware, enter, position, status, leave, drop, finished, selection, typeList, actionCopy, uriList, dropData;
};

class Log
{
public:
    explicit Log (const char* path) : file (std::fopen (path, "a")) {}
    ~Log()
    {
        if (file != nullptr)
            std::fclose (file);
    }

    bool isOpen() const { return file != nullptr; }

    void line (const std::string& text)
    {
        std::fputs (text.c_str(), file);
        std::fputc ('\n', file);
        std::fflush (file);
    }

private:
    std::FILE* file;
};

std::string nameOf (Display* display, Atom atom)
{
    if (atom == None)
        return "None";
    char* name = XGetAtomName (display, atom);
    std::string result = name != nullptr ? name : "?";
    if (name != nullptr)
        XFree (name);
    return result;
}

// An X error (a source window gone, say) is logged and the target goes on.
Log* errorLog = nullptr;
int logXError (Display*, XErrorEvent* event)
{
    if (errorLog != nullptr)
        errorLog->line ("x-error " + std::to_string (event->error_code) + " request "
                        + std::to_string (event->request_code));
    return 0;
}

class DropTarget
{
public:
    DropTarget (Display* displayToUse, Log& logToWrite) : display (displayToUse), atoms (displayToUse), log (logToWrite)
    {
    }

    ~DropTarget()
    {
        if (window != None)
            XDestroyWindow (display, window);
    }

    void open (int x, int y, int width, int height)
    {
        const auto screen = DefaultScreen (display);
        window = XCreateSimpleWindow (display, RootWindow (display, screen), x, y, (unsigned) width, (unsigned) height,
                                      0, BlackPixel (display, screen), WhitePixel (display, screen));
        XStoreName (display, window, "Ondrel drop target");

        windowtest::placeAsTheUserChose (display, window, x, y, width, height);

        const long version = ourVersion;
        XChangeProperty (display, window, atoms.aware, XA_ATOM, 32, PropModeReplace,
                         reinterpret_cast<const unsigned char*> (&version), 1);

        XSelectInput (display, window, StructureNotifyMask);
        XMapWindow (display, window);
        XFlush (display);
    }

    // Gives the exit code once the target is done, or -1 while it is not.
    int handle (XEvent& event)
    {
        if (event.type == MapNotify && event.xmap.window == window)
            return logReady();
        if (event.type == ClientMessage && event.xclient.window == window)
            return handleMessage (event.xclient);
        if (event.type == SelectionNotify && event.xselection.requestor == window)
            return handleData (event.xselection);
        return -1;
    }

private:
    int logReady()
    {
        int rootX = 0, rootY = 0;
        Window child = None;
        XWindowAttributes attributes {};
        XGetWindowAttributes (display, window, &attributes);
        XTranslateCoordinates (display, window, attributes.root, 0, 0, &rootX, &rootY, &child);
        log.line ("ready " + std::to_string (window) + " " + std::to_string (rootX) + " " + std::to_string (rootY) + " "
                  + std::to_string (attributes.width) + " " + std::to_string (attributes.height));
        return -1;
    }

    int handleMessage (const XClientMessageEvent& message)
    {
        if (message.message_type == atoms.enter)
            enter (message);
        else if (message.message_type == atoms.position)
            position (message);
        else if (message.message_type == atoms.leave)
        {
            log.line ("leave");
            source = None;
        }
        else if (message.message_type == atoms.drop)
            return drop (message);
        return -1;
    }

    void enter (const XClientMessageEvent& message)
    {
        source = (Window) message.data.l[0];
        const auto version = (unsigned long) message.data.l[1] >> 24;

        std::vector<Atom> types;
        if ((message.data.l[1] & 1) != 0)
            types = typeListOfSource();
        else
            for (int i = 2; i < 5; ++i)
                if ((Atom) message.data.l[i] != None)
                    types.push_back ((Atom) message.data.l[i]);

        offersUris = false;
        std::string names;
        for (const auto type : types)
        {
            offersUris = offersUris || type == atoms.uriList;
            if (! names.empty())
                names += ',';
            names += nameOf (display, type);
        }
        log.line ("enter " + std::to_string (version) + " " + (names.empty() ? "-" : names));
    }

    std::vector<Atom> typeListOfSource()
    {
        std::vector<Atom> types;
        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty (display, source, atoms.typeList, 0, 1024, False, XA_ATOM, &type, &format, &count,
                                &remaining, &data)
                == Success
            && data != nullptr)
        {
            if (type == XA_ATOM && format == 32)
            {
                const auto* list = reinterpret_cast<const unsigned long*> (data);
                types.assign (list, list + count);
            }
            XFree (data);
        }
        return types;
    }

    void position (const XClientMessageEvent& message)
    {
        if ((Window) message.data.l[0] != source)
        {
            log.line ("error a position from a source that did not enter");
            return;
        }

        const auto x = (message.data.l[2] >> 16) & 0xffff, y = message.data.l[2] & 0xffff;
        const auto asked = (Atom) message.data.l[4];
        accepted = offersUris;

        // Bit 1 asks for a position on every move, so the source never keeps quiet over part of us.
        auto reply = replyToSource (atoms.status);
        reply.xclient.data.l[1] = (accepted ? 1 : 0) | 2;
        reply.xclient.data.l[4] = accepted ? (long) atoms.actionCopy : (long) None;
        XSendEvent (display, source, False, NoEventMask, &reply);

        // The answer is with the server before the line says so, so a test
        // that waits for the line knows the source will read it first.
        XSync (display, False);
        log.line ("position " + std::to_string (x) + " " + std::to_string (y) + " " + nameOf (display, asked) + " "
                  + (accepted ? "1" : "0"));
    }

    int drop (const XClientMessageEvent& message)
    {
        if ((Window) message.data.l[0] != source || ! accepted)
        {
            log.line ("error a drop that was not accepted");
            sendFinished (false);
            return 1;
        }

        log.line ("drop");
        XConvertSelection (display, atoms.selection, atoms.uriList, atoms.dropData, window, (Time) message.data.l[2]);
        XFlush (display);
        return -1;
    }

    int handleData (const XSelectionEvent& event)
    {
        if (event.property == None)
        {
            log.line ("error the source gave no data");
            sendFinished (false);
            return 1;
        }

        Atom type = None;
        int format = 0;
        unsigned long count = 0, remaining = 0;
        unsigned char* data = nullptr;
        std::string text;
        if (XGetWindowProperty (display, window, event.property, 0, 1 << 20, True, AnyPropertyType, &type, &format,
                                &count, &remaining, &data)
                == Success
            && data != nullptr)
        {
            if (format == 8)
                text.assign (reinterpret_cast<const char*> (data), count);
            XFree (data);
        }

        log.line ("data " + nameOf (display, type) + " " + std::to_string (text.size()));

        // Lines end in CRLF; lines starting with '#' are comments.
        size_t start = 0;
        while (start < text.size())
        {
            auto end = text.find ('\n', start);
            if (end == std::string::npos)
                end = text.size();
            auto uri = text.substr (start, end - start);
            if (! uri.empty() && uri.back() == '\r')
                uri.pop_back();
            if (! uri.empty() && uri.front() != '#')
                log.line ("uri " + uri);
            start = end + 1;
        }

        sendFinished (true);
        log.line ("finished");
        return 0;
    }

    // An XDND message of the given type to the drag's source, from our window.
    XEvent replyToSource (Atom type) const
    {
        XEvent reply {};
        reply.xclient.type = ClientMessage;
        reply.xclient.display = display;
        reply.xclient.window = source;
        reply.xclient.message_type = type;
        reply.xclient.format = 32;
        reply.xclient.data.l[0] = (long) window;
        return reply;
    }

    void sendFinished (bool success)
    {
        auto reply = replyToSource (atoms.finished);
        reply.xclient.data.l[1] = success ? 1 : 0;
        reply.xclient.data.l[2] = success ? (long) atoms.actionCopy : (long) None;
        XSendEvent (display, source, False, NoEventMask, &reply);
        XSync (display, False);
    }

    Display* display;
    Atoms atoms;
    Log& log;
    Window window = None, source = None;
    bool offersUris = false, accepted = false;
};

int run (Log& log, int x, int y, int width, int height, int seconds)
{
    Display* display = XOpenDisplay (nullptr);
    if (display == nullptr)
    {
        log.line ("error no X display");
        return 1;
    }

    errorLog = &log;
    XSetErrorHandler (logXError);

    int result = 2;
    {
        DropTarget target (display, log);
        target.open (x, y, width, height);

        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (seconds);
        pollfd connection { ConnectionNumber (display), POLLIN, 0 };
        for (auto done = false; ! done;)
        {
            while (! done && XPending (display) > 0)
            {
                XEvent event;
                XNextEvent (display, &event);
                if (const auto code = target.handle (event); code >= 0)
                {
                    result = code;
                    done = true;
                }
            }

            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
            if (! done && left.count() <= 0)
            {
                log.line ("timeout");
                done = true;
            }
            else if (! done && poll (&connection, 1, (int) left.count()) < 0)
            {
                log.line ("error poll failed");
                result = 1;
                done = true;
            }
        }
    }

    XCloseDisplay (display);
    return result;
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 7)
    {
        std::fputs ("usage: ondrel_drop_target LOG X Y WIDTH HEIGHT SECONDS\n", stderr);
        return 1;
    }

    Log log (argv[1]);
    if (! log.isOpen())
        return 1;

    const auto number = [argv] (int i) { return std::atoi (argv[i]); };
    return run (log, number (2), number (3), number (4), number (5), number (6));
}
