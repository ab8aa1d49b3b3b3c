#include "WindowCapture.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>
#include <set>

namespace
{
// The bit position and width of a colour mask, for reading one channel of a pixel.
struct Channel
{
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
        return (juce::uint8) (((pixel >> shift) & mask) * 255ul / mask);
    }

    unsigned long mask;
    int shift = 0;
};

int ignoreXError (Display*, XErrorEvent*) { return 0; }
} // namespace

bool hasContent (const juce::Image& picture)
{
    if (! picture.isValid())
        return false;

    std::set<juce::uint32> colours;
    for (int y = 0; y < picture.getHeight() && colours.size() <= 16; y += 7)
        for (int x = 0; x < picture.getWidth() && colours.size() <= 16; x += 7)
            colours.insert (picture.getPixelAt (x, y).getARGB());
    return colours.size() > 16;
}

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

    XDestroyImage (image);
    return result;
}
