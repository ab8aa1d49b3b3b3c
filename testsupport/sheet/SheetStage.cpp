/*
 * Gives sheet parts a place to paint. A Stage wraps the caller's graphics context at scale k, a
 * hidden host component carrying the layout look-and-feel, and a list of named rectangles in
 * picture pixels. Every helper turns design pixels into pixels through unit, so 10 design pixels
 * at k = 1.5 become 15. startPart sets the offset and name prefix for each later region, so it
 * must come before a part's placements. Real controls are added to host, painted into g and
 * removed again.
 */
#include "testsupport/sheet/SheetStage.h"

#include "toolkit/properties/ComponentProperties.h"
#include "toolkit/theme/Panels.h"
#include "toolkit/theme/Theme.h"

namespace sheet
{
Stage::Stage (juce::Graphics& graphics, float scale) : g (graphics), k (scale), lf (qv::theme::sectionLavender)
{
    // The look-and-feel gets the same k before host installs it, so controls and the stage share
    // one scale.
    lf.scale = k;
    host.setLookAndFeel (&lf);
    // Host is 4000 design pixels square, so bounds set by place stay inside it for any sheet
    // smaller than that.
    host.setSize (unit (4000.0f), unit (4000.0f));
}

Stage::~Stage()
{
    // Detaches whatever is still a child of host before lf, a member, is destroyed.
    host.removeAllChildren();
    host.setLookAndFeel (nullptr);
}

juce::Rectangle<int> Stage::unit (juce::Rectangle<float> design) const
{
    // Each edge is rounded on its own: x 12.4 and width 10.4 at k = 1 give 12 and 10.
    return { unit (design.getX()), unit (design.getY()), unit (design.getWidth()), unit (design.getHeight()) };
}

void Stage::title (float y, const juce::String& text)
{
    g.setColour (qv::theme::dimText);
    g.setFont (qv::theme::makeFont (qv::theme::regularTypeface(), 11.0f * k, juce::Font::plain));
    g.drawText (text, unit ({ 12.0f, y, 130.0f, 24.0f }), juce::Justification::centredLeft);
    // A new row drops the previous cell's caption, so regions are named by the title alone until a
    // caption comes.
    rowTitle = text;
    cellCaption = {};
}

void Stage::caption (float x, float y, const juce::String& text, float w)
{
    cellCaption = text;
    g.setColour (qv::theme::faintText);
    g.setFont (qv::theme::makeFont (qv::theme::regularTypeface(), 9.5f * k, juce::Font::plain));
    g.drawText (text, unit ({ x, y, w, 12.0f }), juce::Justification::centredLeft);
}

void Stage::heading (juce::Rectangle<float> box, const juce::String& text, juce::Justification justification)
{
    qv::theme::drawSectionTitle (g, box * k, text, k, justification, qv::theme::sectionTitleDim);
}

void Stage::darkBand (juce::Rectangle<float> band)
{
    g.setColour (qv::theme::windowBackground);
    g.fillRoundedRectangle (band * k, 6.0f * k);
}

void Stage::place (juce::Component& c, float x, float y, float w, float h, bool onDark, const juce::String& name)
{
    // Showing a button works out its state again from the mouse, which a
    // sheet has none of: the state the caller chose is put back.
    auto* button = dynamic_cast<juce::Button*> (&c);
    const auto state = button != nullptr ? button->getState() : juce::Button::buttonNormal;
    host.addAndMakeVisible (c);
    if (button != nullptr)
        button->setState (state);
    c.setBounds (unit ({ x, y, w, h }));
    // Set after the component joins host and before the look-and-feel change, so the remade parts
    // see it.
    c.getProperties().set (qv::property::onDark, onDark);
    // As when an editor installs its look-and-feel: controls made before
    // then remake their parts (a slider its text box) under it.
    c.sendLookAndFeelChange();
    {
        // Clipped to its bounds, as a parent clips its children.
        juce::Graphics::ScopedSaveState save (g);
        g.setOrigin (c.getPosition());
        g.reduceClipRegion (c.getLocalBounds());
        c.paintEntireComponent (g, false);
    }
    // Removed straight away, so the same component can be placed again and host holds no children
    // between calls.
    host.removeChildComponent (&c);
    // The current part's origin makes the rectangle picture pixels: origin (18, 90) plus bounds
    // (10, 20, 30, 30) gives (28, 110, 30, 30).
    regions.push_back ({ prefix + (name.isNotEmpty() ? name : nameOfNext()), c.getBounds() + origin });
}

juce::String Stage::nameOfNext() const
{
    // With title "Knobs" and caption "Hover" the name is "Knobs, Hover"; if either is empty there
    // is no comma.
    if (rowTitle.isEmpty() || cellCaption.isEmpty())
        return rowTitle + cellCaption;
    return rowTitle + ", " + cellCaption;
}

void Stage::at (float x, float y, const std::function<void (juce::Graphics&)>& paint)
{
    juce::Graphics::ScopedSaveState save (g);
    // Only the origin is scaled; the painter itself works in pixels.
    g.setOrigin (unit (x), unit (y));
    paint (g);
}

void Stage::at (float x, float y, float w, float h, const std::function<void (juce::Graphics&)>& paint)
{
    at (x, y, paint);
    mark (nameOfNext(), { x, y, w, h });
}

void Stage::mark (const juce::String& name, juce::Rectangle<float> design)
{
    // Converts the design rectangle, then shifts it by the part's origin, as place does.
    regions.push_back ({ prefix + name, unit (design) + origin });
}

void Stage::startPart (juce::Point<int> partOrigin, const juce::String& namePrefix)
{
    origin = partOrigin;
    prefix = namePrefix;
    // Cleared so names from the previous part do not leak into the first regions of this one.
    rowTitle = cellCaption = {};
}
} // namespace sheet
