/*
 * Opens one connection to the default X display for the object's lifetime and copies a rectangle
 * of the root window into an RGB image, one pixel at a time. brightPixels counts near-white pixels
 * in a region of such an image. xdotool runs the tool as a child process and keeps calling the
 * caller's wait function until the tool exits. The display pointer is the only state these share,
 * and grab returns an empty image whenever it is null.
 */
#include "tests/editor/hosted/ScreenGrab.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace tambrelo::test
{

// XOpenDisplay(nullptr) connects to the display named by the environment and yields null when
// there is no server, which isOpen reports.
ScreenGrab::ScreenGrab() : display(XOpenDisplay(nullptr)) {}

ScreenGrab::~ScreenGrab()
{
    if (display != nullptr)
        XCloseDisplay(static_cast<Display*>(display));
}

juce::Image ScreenGrab::grab(juce::Rectangle<int> area) const
{
    // An empty area or a missing display gives an empty image before anything is asked of X.
    if (display == nullptr || area.isEmpty())
        return {};
    auto* d = static_cast<Display*>(display);
    // Reading the root window in ZPixmap format returns what is on screen, other clients' windows
    // included; XGetImage yields null when the rectangle leaves the screen.
    XImage* x = XGetImage(d, DefaultRootWindow(d), area.getX(), area.getY(),
                          static_cast<unsigned>(area.getWidth()),
                          static_cast<unsigned>(area.getHeight()), AllPlanes, ZPixmap);
    if (x == nullptr)
        return {};

    juce::Image image(juce::Image::RGB, area.getWidth(), area.getHeight(), true);
    for (int y = 0; y < area.getHeight(); ++y)
        for (int px = 0; px < area.getWidth(); ++px)
        {
            // The shifts take the pixel as 0xRRGGBB in its low 24 bits, e.g. 0x123456 gives red
            // 0x12, green 0x34, blue 0x56.
            const auto pixel = XGetPixel(x, px, y);
            image.setPixelAt(px, y,
                             juce::Colour(static_cast<juce::uint8>((pixel >> 16) & 0xff),
                                          static_cast<juce::uint8>((pixel >> 8) & 0xff),
                                          static_cast<juce::uint8>(pixel & 0xff)));
        }
    // XDestroyImage frees X's buffer; the image returned holds its own pixels.
    XDestroyImage(x);
    return image;
}

int brightPixels(const juce::Image& image, juce::Rectangle<int> area)
{
    int count = 0;
    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
        {
            const auto c = image.getPixelAt(x, y);
            // Strictly above 180 on all three channels, so a grey of exactly 180 is not counted.
            if (c.getRed() > 180 && c.getGreen() > 180 && c.getBlue() > 180)
                ++count;
        }
    return count;
}

bool xdotool(const juce::StringArray& arguments, const std::function<void()>& waitALittle)
{
    constexpr juce::uint32 limitMs = 10000;
    juce::ChildProcess process;
    juce::StringArray command{"xdotool"};
    command.addArray(arguments);
    // A tool that cannot be started gives false at once.
    if (!process.start(command))
        return false;
    const auto end = juce::Time::getMillisecondCounter() + limitMs;
    while (process.isRunning() && juce::Time::getMillisecondCounter() < end)
        waitALittle();
    // True only when the tool ended before the deadline with exit code 0; one still running at 10
    // s counts as failure.
    return !process.isRunning() && process.getExitCode() == 0;
}

} // namespace tambrelo::test
