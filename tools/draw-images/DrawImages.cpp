// Draws the editor's seventeen PNG images into a folder (by default resources/images), so that
// the art can be re-drawn and changed from source.
//
//   tambrelo_draw_images [output-folder] [--sheet sheet.png]
//
// --sheet also writes every image but the background, enlarged on one dark sheet, to inspect.

#include "tools/common/SameFile.h"

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <iostream>

namespace
{

// The palette's colours, repeated here so that the tool stands alone.
const juce::Colour accent{0xff06bec2};
// The gear states take accent, accentDim and hot in turn, the save icon accent or hot, and the
// drag target accentDim (desaturated) or accent; deepTeal is the contact sheet's ground and the
// drag target's inner disc and symbol.
const juce::Colour accentDim{0xff32807f};
const juce::Colour hot{0xfff4891e};
const juce::Colour deepTeal{0xff0d1f20};
const juce::Colour ink{0xff060b0c};

// Loaded once on the first call (a function-local static) and shared by every later call; an
// unreadable or empty font file leaves it null, which boldFont and main both check.
juce::Typeface::Ptr boldTypeface()
{
    static const juce::Typeface::Ptr typeface = []
    {
        juce::MemoryBlock data;
        juce::File(TAMBRELO_FONT_FILE).loadFileAsData(data);
        return data.isEmpty()
                   ? juce::Typeface::Ptr()
                   : juce::Typeface::createSystemTypefaceFor(data.getData(), data.getSize());
    }();
    return typeface;
}

// Falls back to the platform's bold font at the same height when the tool's font could not be
// loaded, so the slot letters are still drawn.
juce::Font boldFont(float height)
{
    if (auto typeface = boldTypeface())
        return juce::Font(typeface).withHeight(height);
    return juce::Font(height, juce::Font::bold);
}

//==============================================================================
// Window background: 900 x 500 layout drawn at twice its size.

void fillCard(juce::Graphics& g, juce::Rectangle<float> r)
{
    constexpr float corner = 7.0f;
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0e2224), r.getX(), r.getY(),
                                           juce::Colour(0xff0a191a), r.getX(), r.getBottom(),
                                           false));
    g.fillRoundedRectangle(r, corner);
    g.setColour(accent.withAlpha(0.16f));
    g.drawRoundedRectangle(r.reduced(0.25f), corner, 0.75f);
    // A faint light edge along the top, as if lit from above.
    g.setColour(juce::Colours::white.withAlpha(0.05f));
    // The light line starts and ends one corner in from each side, so it stays on the straight
    // part of the top edge; the int cast puts it one pixel below the card's top, e.g. at y 93 for
    // a card at 92.
    g.drawHorizontalLine(static_cast<int>(r.getY()) + 1, r.getX() + corner, r.getRight() - corner);
}

// Coordinates are in the 900 x 500 layout; the background spec scales the Graphics by two before
// calling, so every number here is half its pixel position in background.png.
void drawBackground(juce::Graphics& g)
{
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff0b1a1b), 0.0f, 0.0f,
                                           juce::Colour(0xff050d0e), 0.0f, 500.0f, false));
    g.fillAll();

    // A soft teal glow behind the header's right half.
    g.setGradientFill(juce::ColourGradient(accent.withAlpha(0.10f), 620.0f, 20.0f,
                                           accent.withAlpha(0.0f), 620.0f, 330.0f, true));
    // Radial (the gradient's last argument is true) from (620, 20) out to the distance to (620,
    // 330), 310 units, beyond which it is fully transparent; filling the whole window lets it fade
    // out on its own.
    g.fillRect(0, 0, 900, 500);

    // Header and footer bands.
    g.setColour(juce::Colour(0xff0c1e1f).withAlpha(0.85f));
    // The header covers y 0 to 86 and the footer 462 to 500, each with a faint accent line on its
    // inner edge.
    g.fillRect(0, 0, 900, 86);
    g.setColour(accent.withAlpha(0.22f));
    g.drawHorizontalLine(86, 0.0f, 900.0f);
    g.setColour(juce::Colour(0xff040a0b).withAlpha(0.8f));
    g.fillRect(0, 462, 900, 38);
    g.setColour(accent.withAlpha(0.14f));
    g.drawHorizontalLine(462, 0.0f, 900.0f);

    // A thin accent mark under the title and around the scan area.
    g.setColour(accent.withAlpha(0.55f));
    g.fillRoundedRectangle(15.0f, 70.0f, 44.0f, 2.0f, 1.0f);
    g.setColour(accent.withAlpha(0.10f));
    g.drawRoundedRectangle(468.5f, 24.5f, 198.0f, 58.0f, 6.0f, 0.75f);

    // Cards: spectrogram and meter, spider chart, choosers and drag target, knobs, flow state.
    // Each frames its views with even margins: the spectrogram view (12, 121, 446, 156) by 6 at
    // the sides and 4 below, the flow-state card (672, 289, 216, 166) by 3 all round.
    fillCard(g, {6.0f, 92.0f, 458.0f, 189.0f});
    fillCard(g, {470.0f, 92.0f, 194.0f, 189.0f});
    fillCard(g, {669.0f, 92.0f, 222.0f, 189.0f});
    fillCard(g, {6.0f, 286.0f, 658.0f, 172.0f});
    fillCard(g, {669.0f, 286.0f, 222.0f, 172.0f});

    // The flat orange ground under the spectrogram view.
    g.setColour(hot);
    // Painted after the cards, so it covers the first card's inside exactly where the spectrogram
    // view sits (card bottom 92 + 189 = 281, view bottom 121 + 156 = 277).
    g.fillRect(12, 121, 446, 156);

    // Spider chart well: concentric guide rings.
    const juce::Point<float> chartCentre{567.0f, 184.0f};
    // Three rings of radius 24, 48 and 72 around the chart centre, each a little more opaque
    // outward (alpha 0.07, 0.09, 0.11).
    for (int ring = 1; ring <= 3; ++ring)
    {
        const float radius = 24.0f * static_cast<float>(ring);
        g.setColour(accent.withAlpha(0.05f + 0.02f * static_cast<float>(ring)));
        g.drawEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(chartCentre),
                      0.6f);
    }

    // Separators in the right card between the choosers and the drag row.
    g.setColour(accent.withAlpha(0.12f));
    g.drawHorizontalLine(189, 684.0f, 878.0f);

    // Knob wells: a dark disc under each of the six knobs.
    const int knobX[] = {34, 136, 234, 333, 434, 532};
    for (const int x : knobX)
    {
        // Each knob's centre is 52 right of its x and at y 378; the 84-pixel disc sits 1.5 lower
        // as a shadow, inside a 96-pixel accent ring.
        const juce::Point<float> centre{static_cast<float>(x) + 52.0f, 338.0f + 40.0f};
        g.setColour(juce::Colours::black.withAlpha(0.28f));
        g.fillEllipse(juce::Rectangle<float>(84.0f, 84.0f).withCentre(centre.translated(0, 1.5f)));
        g.setColour(accent.withAlpha(0.08f));
        g.drawEllipse(juce::Rectangle<float>(96.0f, 96.0f).withCentre(centre), 0.6f);
    }

    // The preset strip's well: 4 pixels around the slots (585 to 657, 439 to 452), clear of the
    // card's edge.
    g.setColour(juce::Colours::black.withAlpha(0.3f));
    // Worked: slots from 585 to 657 across and 439 to 452 down, widened by 4 each way, give x 581
    // with width 80 and y 435 with height 21; the outline is inset half a unit so its 0.6 stroke
    // stays inside the fill.
    g.fillRoundedRectangle(581.0f, 435.0f, 80.0f, 21.0f, 4.0f);
    g.setColour(accent.withAlpha(0.12f));
    g.drawRoundedRectangle(581.5f, 435.5f, 79.0f, 20.0f, 4.0f, 0.6f);
}

//==============================================================================
// Icons, each drawn in a unit box that the caller scales to the image.

juce::Path gearPath(juce::Point<float> centre, float outer, float inner, int teeth)
{
    // Each tooth: up from the root circle, across the tip, back down; roots joined straight.
    juce::Path p;
    // Each tooth spans plus or minus 0.15 of a step at the tip and 0.26 at the root; with 8 teeth
    // (a step of 45 degrees) a tip is 13.5 degrees wide, its base 23.4, and the root gap between
    // teeth 21.6.
    const float step = juce::MathConstants<float>::twoPi / static_cast<float>(teeth);
    for (int i = 0; i < teeth; ++i)
    {
        const float a = static_cast<float>(i) * step;
        const float angles[] = {a - step * 0.26f, a - step * 0.15f, a + step * 0.15f,
                                a + step * 0.26f};
        const float radii[] = {inner, outer, outer, inner};
        for (int k = 0; k < 4; ++k)
        {
            const auto point = centre.getPointOnCircumference(radii[k], angles[k]);
            // Only the very first point starts the subpath; every later one, including each next
            // tooth's first root point, continues it, which draws the straight root segments.
            if (i == 0 && k == 0)
                p.startNewSubPath(point);
            else
                p.lineTo(point);
        }
    }
    // Closing joins the last tooth's final root point back to the first tooth's start, the one
    // root segment the loop does not draw.
    p.closeSubPath();
    return p;
}

void drawGear(juce::Graphics& g, juce::Colour colour, float w, float h)
{
    const juce::Point<float> centre{w * 0.5f, h * 0.5f};
    // For the 35 x 34 gear images: outer 34 x 0.46 = 15.64, root 11.57 and a hub circle of
    // diameter 11.26, so the tips plus half the 2-pixel stroke reach 16.64 of the 17 available.
    const float outer = std::min(w, h) * 0.46f;
    const auto gear = gearPath(centre, outer, outer * 0.74f, 8);
    g.setColour(colour);
    g.strokePath(gear, juce::PathStrokeType(2.0f, juce::PathStrokeType::curved));
    g.drawEllipse(juce::Rectangle<float>(outer * 0.72f, outer * 0.72f).withCentre(centre), 2.0f);
}

void drawSlot(juce::Graphics& g, const juce::String& letter, bool selected, float size)
{
    // Both frames are inset by half their stroke width from this 1-pixel-inset box (0.75 for the
    // 1.5 stroke, 0.5 for the 1.0 stroke), so each outline's outer edge lies on the box and inside
    // the image.
    const auto r = juce::Rectangle<float>(size, size).reduced(1.0f);
    if (selected)
    {
        g.setColour(accent.withAlpha(0.14f));
        g.fillRoundedRectangle(r, 3.0f);
        g.setColour(accent);
        g.drawRoundedRectangle(r.reduced(0.75f), 3.0f, 1.5f);
        g.setColour(accent);
    }
    else
    {
        g.setColour(juce::Colour(0xff0a1718));
        g.fillRoundedRectangle(r, 3.0f);
        g.setColour(juce::Colour(0xff28494a));
        g.drawRoundedRectangle(r.reduced(0.5f), 3.0f, 1.0f);
        g.setColour(juce::Colour(0xff3f6e6f));
    }
    // The colour left set by either branch is the letter's; at 25 pixels the letter is 14.5 high.
    g.setFont(boldFont(size * 0.58f));
    g.drawText(letter, juce::Rectangle<float>(size, size).translated(0.0f, 0.5f),
               juce::Justification::centred, false);
}

void drawFloppy(juce::Graphics& g, juce::Colour colour, float size)
{
    const float s = size;
    // The body is the middle of the image (0.16 to 0.84 of size); its top-right corner is cut 0.14
    // of size each way, and then all corners are rounded.
    const auto body = juce::Rectangle<float>(s * 0.16f, s * 0.16f, s * 0.68f, s * 0.68f);
    juce::Path outline;
    outline.startNewSubPath(body.getX(), body.getY());
    outline.lineTo(body.getRight() - s * 0.14f, body.getY());
    outline.lineTo(body.getRight(), body.getY() + s * 0.14f);
    outline.lineTo(body.getRight(), body.getBottom());
    outline.lineTo(body.getX(), body.getBottom());
    outline.closeSubPath();
    outline = outline.createPathWithRoundedCorners(s * 0.05f);

    g.setColour(colour);
    const juce::PathStrokeType stroke(s * 0.06f, juce::PathStrokeType::curved);
    g.strokePath(outline, stroke);

    // Shutter at the top and label at the bottom.
    g.drawRect(juce::Rectangle<float>(s * 0.32f, body.getY(), s * 0.30f, s * 0.20f), s * 0.05f);
    g.fillRect(juce::Rectangle<float>(s * 0.50f, body.getY() + s * 0.04f, s * 0.07f, s * 0.11f));
    g.drawRoundedRectangle(juce::Rectangle<float>(s * 0.28f, s * 0.52f, s * 0.44f, s * 0.26f),
                           s * 0.03f, s * 0.05f);
}

// A MIDI file being dragged: a page of piano-roll notes with an arrow heading out of it.
void drawDragSymbol(juce::Graphics& g, juce::Colour colour, juce::Point<float> c, float unit)
{
    // The page is 1.5 by 1.9 units, nudged left and up from c, away from the side the arrow leaves
    // by.
    const auto page = juce::Rectangle<float>(unit * 1.5f, unit * 1.9f)
                          .withCentre(c.translated(-unit * 0.18f, -unit * 0.05f));
    g.setColour(colour);
    g.drawRoundedRectangle(page, unit * 0.16f, unit * 0.14f);

    // Note bars of a little drum pattern.
    const float barH = unit * 0.14f;
    const struct
    {
        float x, y, w;
    } bars[] = {{0.18f, 0.22f, 0.30f},
                {0.58f, 0.22f, 0.24f},
                {0.34f, 0.44f, 0.40f},
                {0.18f, 0.66f, 0.22f},
                {0.52f, 0.66f, 0.18f}};
    // Bar positions and widths are fractions of the page, so the pattern scales with unit; each
    // bar is 0.14 unit tall with fully rounded ends (corner half its height).
    for (const auto& b : bars)
        g.fillRoundedRectangle(page.getX() + page.getWidth() * b.x,
                               page.getY() + page.getHeight() * b.y, page.getWidth() * b.w, barH,
                               barH * 0.5f);

    // Arrow leaving the page, down and to the right.
    const auto from = page.getCentre().translated(unit * 0.35f, unit * 0.45f);
    const auto to = from.translated(unit * 0.85f, unit * 0.85f);
    juce::Path arrow;
    arrow.addArrow({from, to}, unit * 0.16f, unit * 0.5f, unit * 0.42f);
    g.setColour(colour);
    g.fillPath(arrow);
}

void drawDragTarget(juce::Graphics& g, float size, juce::Colour ring, bool filled)
{
    // For the 123-pixel images: radius 55.35, ring stroke about 5.5, halo out to 61.5 (the image
    // edge) and a symbol unit of 28.29.
    const juce::Point<float> c{size * 0.5f, size * 0.5f};
    const float radius = size * 0.45f;
    const float ringThickness = size * 0.045f;
    // Pressed: a solid accent disc shaded from top to bottom with the symbol in deepTeal,
    // returning before any halo or ring is drawn.
    if (filled)
    {
        g.setGradientFill(juce::ColourGradient(accent.brighter(0.15f), c.x, c.y - radius,
                                               accent.darker(0.25f), c.x, c.y + radius, false));
        g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(c));
        drawDragSymbol(g, deepTeal, c, size * 0.23f);
        return;
    }

    // Soft halo outside the ring.
    g.setGradientFill(juce::ColourGradient(ring.withAlpha(0.18f), c.x, c.y, ring.withAlpha(0.0f),
                                           c.x + size * 0.5f, c.y, true));
    // The halo fills the whole image; the deepTeal disc drawn over it leaves the glow visible only
    // between the ring and the edge.
    g.fillEllipse(juce::Rectangle<float>(size, size));
    g.setColour(deepTeal);
    g.fillEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(c));
    g.setColour(ring);
    g.drawEllipse(juce::Rectangle<float>(radius * 2.0f, radius * 2.0f).withCentre(c),
                  ringThickness);
    g.setColour(ring.withAlpha(0.35f));
    // A fainter inner ring at 0.82 of the radius, with a width of 1.2% of size.
    g.drawEllipse(juce::Rectangle<float>(radius * 1.64f, radius * 1.64f).withCentre(c),
                  size * 0.012f);
    drawDragSymbol(g, ring, c, size * 0.23f);
}

void drawKnobFace(juce::Graphics& g, float w, float h)
{
    // Inset 2 pixels so the shadow, shifted 2 down, still ends inside the image: for 213 x 215 the
    // face runs down to y 213 and the shadow to 215.
    const auto face = juce::Rectangle<float>(w, h).reduced(2.0f);
    const auto c = face.getCentre();

    // Drop shadow, body, rim and a soft top light.
    g.setColour(juce::Colours::black.withAlpha(0.35f));
    g.fillEllipse(face.translated(0.0f, 2.0f));
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff1a4647), c.x, face.getY(),
                                           juce::Colour(0xff0a1e1f), c.x, face.getBottom(), false));
    g.fillEllipse(face);
    g.setColour(accent.withAlpha(0.45f));
    g.drawEllipse(face.reduced(1.5f), 3.0f);
    g.setColour(juce::Colours::black.withAlpha(0.4f));
    g.drawEllipse(face.reduced(5.0f), 2.0f);

    // The cap is inset 16% of the face's width on every side: 209 x 0.16 = 33.44 pixels for
    // knob_face.png.
    const auto cap = face.reduced(face.getWidth() * 0.16f);
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff143738), cap.getX(), cap.getY(),
                                           juce::Colour(0xff0c2425), cap.getRight(),
                                           cap.getBottom(), false));
    g.fillEllipse(cap);
    // The top light fades from the cap's top down to the face centre and is drawn 4 pixels inside
    // the cap's edge.
    g.setGradientFill(juce::ColourGradient(juce::Colours::white.withAlpha(0.10f), c.x, cap.getY(),
                                           juce::Colours::white.withAlpha(0.0f), c.x, c.y, false));
    g.fillEllipse(cap.reduced(4.0f));
    g.setColour(accent.withAlpha(0.18f));
    g.drawEllipse(cap, 1.2f);
}

void drawRecLed(juce::Graphics& g, float size)
{
    const auto r = juce::Rectangle<float>(size, size).reduced(0.5f);
    // Radial gradient centred 0.3 of size below the top, reaching its outer colour at the bottom
    // edge; a white oval highlight follows, up and left of centre.
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xffff5a4e), r.getCentreX(),
                                           r.getY() + size * 0.3f, juce::Colour(0xffb3161b),
                                           r.getCentreX(), r.getBottom(), true));
    g.fillEllipse(r);
    g.setColour(juce::Colours::white.withAlpha(0.45f));
    g.fillEllipse(r.getX() + size * 0.28f, r.getY() + size * 0.18f, size * 0.3f, size * 0.22f);
}

//==============================================================================

struct ImageSpec
{
    // Name of the PNG within the output folder.
    juce::String file;
    // Pixel size of the image, also passed to draw as floats.
    int width;
    int height;
    // Opaque images get an RGB image with no alpha and are left off the contact sheet.
    bool opaque;
    // Draws into a cleared image of the full size, given its width and height.
    std::function<void(juce::Graphics&, float, float)> draw;
};

// The order here is the order in which the files are written and listed, and the order of the
// cells on the contact sheet.
std::vector<ImageSpec> imageSpecs()
{
    std::vector<ImageSpec> specs;
    specs.push_back({"background.png", 1800, 1000, true,
                     [](juce::Graphics& g, float w, float)
                     {
                         // One scale factor taken from the width serves both axes, because 1800 x
                         // 1000 is exactly twice 900 x 500.
                         g.addTransform(juce::AffineTransform::scale(w / 900.0f));
                         drawBackground(g);
                     }});
    specs.push_back({"rec_led.png", 12, 12, false,
                     [](juce::Graphics& g, float w, float) { drawRecLed(g, w); }});
    specs.push_back({"knob_face.png", 213, 215, false,
                     [](juce::Graphics& g, float w, float h) { drawKnobFace(g, w, h); }});
    specs.push_back({"gear.png", 35, 34, false,
                     [](juce::Graphics& g, float w, float h) { drawGear(g, accent, w, h); }});
    specs.push_back({"gear_hover.png", 35, 34, false,
                     [](juce::Graphics& g, float w, float h) { drawGear(g, accentDim, w, h); }});
    specs.push_back({"gear_down.png", 35, 34, false,
                     [](juce::Graphics& g, float w, float h) { drawGear(g, hot, w, h); }});
    for (const char* letter : {"A", "B", "C"})
    {
        // Each letter gives two files, e.g. slot_a.png and slot_a_selected.png; the lambdas
        // capture the letter pointer by value.
        const auto stem = "slot_" + juce::String(letter).toLowerCase();
        specs.push_back({stem + ".png", 25, 25, false, [letter](juce::Graphics& g, float w, float) {
                             drawSlot(g, letter, false, w);
                         }});
        specs.push_back({stem + "_selected.png", 25, 25, false,
                         [letter](juce::Graphics& g, float w, float)
                         { drawSlot(g, letter, true, w); }});
    }
    specs.push_back({"save_preset.png", 25, 25, false,
                     [](juce::Graphics& g, float w, float) { drawFloppy(g, accent, w); }});
    specs.push_back({"save_preset_selected.png", 25, 25, false,
                     [](juce::Graphics& g, float w, float) { drawFloppy(g, hot, w); }});
    specs.push_back({"drag_idle.png", 123, 123, false, [](juce::Graphics& g, float w, float) {
                         drawDragTarget(g, w, accentDim.withMultipliedSaturation(0.8f), false);
                     }});
    specs.push_back({"drag_ready.png", 123, 123, false, [](juce::Graphics& g, float w, float) {
                         drawDragTarget(g, w, accent, false);
                     }});
    specs.push_back({"drag_pressed.png", 123, 123, false, [](juce::Graphics& g, float w, float) {
                         drawDragTarget(g, w, accent, true);
                     }});
    return specs;
}

bool writePng(const juce::Image& image, const juce::File& file)
{
    // juce::FileOutputStream writes after any existing content, so an older image is deleted
    // first.
    file.deleteFile();
    juce::FileOutputStream out(file);
    juce::PNGImageFormat png;
    // Fails when the stream could not be opened or the PNG encoder reports an error.
    return out.openedOk() && png.writeImageToStream(image, out);
}

// The small images side by side on the layout's dark teal, each enlarged to about 150 pixels.
juce::Image contactSheet(const std::vector<std::pair<ImageSpec, juce::Image>>& images)
{
    // Rows are rounded up: main's sixteen images need 3 rows, a 960 x 480 sheet; each image is
    // fitted, centred with its aspect kept, into its cell less 5 on every side, 150 pixels.
    constexpr int cell = 160;
    constexpr int columns = 6;
    const int count = static_cast<int>(images.size());
    juce::Image sheet(juce::Image::RGB, cell * columns, cell * ((count + columns - 1) / columns),
                      true);
    juce::Graphics g(sheet);
    g.fillAll(deepTeal);
    for (int i = 0; i < count; ++i)
    {
        const auto& image = images[static_cast<size_t>(i)].second;
        const auto box =
            juce::Rectangle<int>((i % columns) * cell, (i / columns) * cell, cell, cell).reduced(5);
        // Images under 40 pixels wide are enlarged with low resampling quality so their pixels
        // stay sharp to inspect; the larger ones are smoothed.
        g.setImageResamplingQuality(image.getWidth() < 40 ? juce::Graphics::lowResamplingQuality
                                                          : juce::Graphics::highResamplingQuality);
        g.drawImage(image, box.toFloat(), juce::RectanglePlacement::centred);
    }
    return sheet;
}

// The font the images are drawn with is this tool's input: never written over, by any path.
bool writesOverFont(const juce::File& file)
{
    // Only a match with the existing font file refuses the write; the message goes to stderr and
    // the caller counts it as a failure.
    if (!tambrelo::tools::isSameExistingFile(file, juce::File(TAMBRELO_FONT_FILE)))
        return false;
    std::cerr << "will not write " << file.getFullPathName() << ": it is the font "
              << TAMBRELO_FONT_FILE << "\n";
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the build-configured image folder; each positional argument replaces it, so the
    // last one wins, and relative paths are resolved from the working directory.
    juce::File folder(TAMBRELO_IMAGE_FOLDER);
    juce::File sheetFile;
    for (int i = 1; i < argc; ++i)
    {
        const juce::String arg(argv[i]);
        if (arg == "--sheet" && i + 1 < argc)
            sheetFile = juce::File::getCurrentWorkingDirectory().getChildFile(argv[++i]);
        else
            folder = juce::File::getCurrentWorkingDirectory().getChildFile(arg);
    }
    // createDirectory also succeeds when the folder already exists; only a failure to make it
    // stops the tool before anything is drawn.
    if (!folder.createDirectory())
    {
        std::cerr << "cannot create " << folder.getFullPathName() << "\n";
        return 1;
    }
    // A missing font is only a warning: boldFont then uses the system bold, so the images are
    // still written.
    if (boldTypeface() == nullptr)
        std::cerr << "warning: " << TAMBRELO_FONT_FILE << " not readable, using a system font\n";

    int failures = 0;
    std::vector<std::pair<ImageSpec, juce::Image>> drawn;
    for (const auto& spec : imageSpecs())
    {
        // A cleared software image, so the drawing is done by JUCE's software renderer whatever
        // the platform.
        juce::Image image(spec.opaque ? juce::Image::RGB : juce::Image::ARGB, spec.width,
                          spec.height, true, juce::SoftwareImageType());
        {
            // The Graphics lives in its own scope, so it is gone before the image is written or
            // kept for the sheet.
            juce::Graphics g(image);
            g.setImageResamplingQuality(juce::Graphics::highResamplingQuality);
            spec.draw(g, static_cast<float>(spec.width), static_cast<float>(spec.height));
        }
        const auto file = folder.getChildFile(spec.file);
        // A refused or failed file counts as a failure, but the loop goes on with the rest, so one
        // bad path does not stop the others.
        if (writesOverFont(file))
            ++failures;
        else if (writePng(image, file))
            std::cout << file.getFullPathName() << " (" << spec.width << " x " << spec.height
                      << ")\n";
        else
        {
            std::cerr << "cannot write " << file.getFullPathName() << "\n";
            ++failures;
        }
        // Only the background is opaque, so the sheet gets the other sixteen images in imageSpecs
        // order.
        if (!spec.opaque)
            drawn.emplace_back(spec, image);
    }
    // An empty File means --sheet was not given; the sheet, written after all the images, is
    // checked against the font too, and either a refusal or a write error adds a failure.
    if (sheetFile != juce::File() &&
        (writesOverFont(sheetFile) || !writePng(contactSheet(drawn), sheetFile)))
        ++failures;
    // Exit status is 1 if any image or the sheet was refused or could not be written.
    return failures == 0 ? 0 : 1;
}
