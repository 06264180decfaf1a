#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace tambrelo::test
{

// Paints a component (with its children) into an image and keeps the picture as a PNG artefact
// under the build folder, e.g. artefacts/widgets/scan-button-hover.png.
inline juce::Image snapshot(juce::Component& component, const juce::String& artefact)
{
    auto image = component.createComponentSnapshot(component.getLocalBounds(), true, 1.0f);
    const auto file = juce::File(TAMBRELO_TEST_ARTEFACTS).getChildFile(artefact + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    EXPECT_TRUE(out.openedOk() && png.writeImageToStream(image, out)) << file.getFullPathName();
    return image;
}

// Channel-wise closeness of two colours as the image stores them (premultiplied by alpha), so
// that faint colours compare by what they add to the picture.
inline ::testing::AssertionResult colourNear(juce::Colour actual, juce::Colour expected,
                                             int tolerance = 6)
{
    const auto a = actual.getPixelARGB();
    const auto e = expected.getPixelARGB();
    const auto diff = [](juce::uint8 x, juce::uint8 y) { return std::abs(int(x) - int(y)); };
    if (diff(a.getAlpha(), e.getAlpha()) <= tolerance &&
        diff(a.getRed(), e.getRed()) <= tolerance &&
        diff(a.getGreen(), e.getGreen()) <= tolerance &&
        diff(a.getBlue(), e.getBlue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "colour " << actual.toDisplayString(true)
                                         << " is not near " << expected.toDisplayString(true);
}

// A mouse event on `component` at `position` as a press made at `downAt`.
inline juce::MouseEvent mouseEventAt(juce::Component& component, juce::Point<float> position,
                                     juce::Point<float> downAt = {})
{
    const auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent(source, position, juce::ModifierKeys(), 0.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &component, &component, juce::Time::getCurrentTime(), downAt,
                            juce::Time::getCurrentTime(), 1, false);
}

} // namespace tambrelo::test
