/*
 * Captures what a top-level window shows on screen as a JUCE RGB image. On Windows it copies the
 * desktop under the window's client area through GDI; on X11 it reads the window from the X server
 * over a connection of its own. Either capture returns a null image and sets the error when the
 * window cannot be read. hasContent samples a capture to tell a painted editor from a blank one,
 * and hasDisplay says whether a capture can be tried at all.
 */
#include "tools/host/WindowCapture.h"

#include <set>

bool hasContent (const juce::Image& picture)
{
    if (! picture.isValid())
        return false;

    // Samples every seventh pixel across and down, and stops once 17 distinct colours are seen. A
    // 10×10 picture gives only 4 samples, so it never counts as having content.
    std::set<juce::uint32> colours;
    for (int y = 0; y < picture.getHeight() && colours.size() <= 16; y += 7)
        for (int x = 0; x < picture.getWidth() && colours.size() <= 16; x += 7)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return colours.size() > 16;
}

#if JUCE_WINDOWS

#include <windows.h>

bool hasDisplay() { return true; }

juce::Image captureWindow (juce::ComponentPeer& peer, juce::String& error)
{
    // What the screen shows over the window's client area: the hosted editor
    // is a child window of its own, which a copy of the host's window
    // contents alone might leave out.
    const auto window = static_cast<HWND> (peer.getNativeHandle());
    RECT client {};
    POINT origin {};
    if (window == nullptr || ! IsWindowVisible (window) || ! GetClientRect (window, &client)
        || ! ClientToScreen (window, &origin))
    {
        error = "the window is not showing";
        return {};
    }

    const int width = client.right - client.left, height = client.bottom - client.top;
    // The virtual screen spans every monitor, and its left or top can be negative when a monitor
    // lies left of or above the primary one.
    const RECT screen { GetSystemMetrics (SM_XVIRTUALSCREEN), GetSystemMetrics (SM_YVIRTUALSCREEN),
                        GetSystemMetrics (SM_XVIRTUALSCREEN) + GetSystemMetrics (SM_CXVIRTUALSCREEN),
                        GetSystemMetrics (SM_YVIRTUALSCREEN) + GetSystemMetrics (SM_CYVIRTUALSCREEN) };
    // Any part of the client area outside the virtual screen is refused, because BitBlt could read
    // nothing meaningful there.
    if (width <= 0 || height <= 0 || origin.x < screen.left || origin.y < screen.top || origin.x + width > screen.right
        || origin.y + height > screen.bottom)
    {
        error = "cannot read the window (is it wholly on the screen?)";
        return {};
    }

    auto* screenContext = GetDC (nullptr);
    auto* memoryContext = CreateCompatibleDC (screenContext);
    auto* bitmap = CreateCompatibleBitmap (screenContext, width, height);
    auto* previous = SelectObject (memoryContext, bitmap);
    // CAPTUREBLT also copies layered windows lying over the area.
    const bool copied =
        BitBlt (memoryContext, 0, 0, width, height, screenContext, origin.x, origin.y, SRCCOPY | CAPTUREBLT) != 0;
    // GetDIBits needs the bitmap deselected from every device context, so the old object is put
    // back first.
    SelectObject (memoryContext, previous);

    // Read back as 32-bit BGRX rows, top row first.
    BITMAPINFO format {};
    format.bmiHeader.biSize = sizeof (BITMAPINFOHEADER);
    format.bmiHeader.biWidth = width;
    // A negative height asks for top-down rows, so row 0 is the top of the window.
    format.bmiHeader.biHeight = -height;
    format.bmiHeader.biPlanes = 1;
    format.bmiHeader.biBitCount = 32;
    format.bmiHeader.biCompression = BI_RGB;
    juce::HeapBlock<juce::uint8> rows ((size_t) width * (size_t) height * 4);
    const bool read =
        copied && GetDIBits (memoryContext, bitmap, 0, (UINT) height, rows.get(), &format, DIB_RGB_COLORS) == height;

    // The GDI objects are freed whether or not the copy worked.
    DeleteObject (bitmap);
    DeleteDC (memoryContext);
    ReleaseDC (nullptr, screenContext);

    if (! read)
    {
        error = "cannot read the window from the screen";
        return {};
    }

    juce::Image result (juce::Image::RGB, width, height, false);
    const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
        {
            // Each pixel takes 4 bytes in B, G, R, unused order, so red and blue are swapped when
            // building the colour.
            const auto* bgr = rows.get() + ((size_t) y * (size_t) width + (size_t) x) * 4;
            pixels.setPixelColour (x, y, juce::Colour (bgr[2], bgr[1], bgr[0]));
        }
    return result;
}

#else

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace
{
// The bit position and width of a colour mask, for reading one channel of a pixel.
struct Channel
{
    // Shifts the mask down until its lowest bit is set, counting the steps. For example, 0xF800
    // becomes mask 0x1F with shift 11.
    explicit Channel (unsigned long maskToRead) : mask (maskToRead)
    {
        while (mask != 0 && (mask & 1ul) == 0)
        {
            mask >>= 1;
            ++shift;
        }
    }

    juce::uint8 of (unsigned long pixel) const noexcept
    {
        if (mask == 0)
            return 0;
        // Scales the channel to 0–255. With a 5-bit mask, 31 maps to 255 and 16 maps to 131.
        return (juce::uint8) (((pixel >> shift) & mask) * 255ul / mask);
    }

    unsigned long mask;
    int shift = 0;
};

// Returning 0 lets the error pass without ending the process.
int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

bool hasDisplay()
{
    const auto* display = std::getenv ("DISPLAY");
    return display != nullptr && *display != '\0';
}

juce::Image captureWindow (juce::ComponentPeer& peer, juce::String& error)
{
    // A connection of our own: the server holds the window's pixels, whoever drew them.
    std::unique_ptr<Display, int (*) (Display*)> display (XOpenDisplay (nullptr), XCloseDisplay);
    if (display == nullptr)
    {
        error = "cannot open the X display";
        return {};
    }

    const auto window = (Window) reinterpret_cast<juce::pointer_sized_uint> (peer.getNativeHandle());
    XWindowAttributes attributes {};
    // IsViewable needs the window and all its ancestors to be mapped.
    if (window == 0 || XGetWindowAttributes (display.get(), window, &attributes) == 0
        || attributes.map_state != IsViewable)
    {
        error = "the window is not showing";
        return {};
    }

    // XGetImage reports a window that is partly off the screen as an error,
    // which would end the process through the default handler.
    const auto previousHandler = XSetErrorHandler (ignoreXError);
    auto* image = XGetImage (display.get(), window, 0, 0, (unsigned) attributes.width, (unsigned) attributes.height,
                             AllPlanes, ZPixmap);
    // XSync waits for any error reply, so it reaches ignoreXError before the previous handler is
    // restored.
    XSync (display.get(), False);
    XSetErrorHandler (previousHandler);

    if (image == nullptr)
    {
        error = "cannot read the window (is it wholly on the screen?)";
        return {};
    }

    const Channel red (image->red_mask), green (image->green_mask), blue (image->blue_mask);
    juce::Image result (juce::Image::RGB, attributes.width, attributes.height, false);
    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);
        for (int y = 0; y < attributes.height; ++y)
            for (int x = 0; x < attributes.width; ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                pixels.setPixelColour (x, y, juce::Colour (red.of (pixel), green.of (pixel), blue.of (pixel)));
            }
    }

    // The display connection is closed by its unique_ptr when the function returns.
    XDestroyImage (image);
    return result;
}

#endif
