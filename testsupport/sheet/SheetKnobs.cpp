/*
 * Builds the "Knobs" sheet part, a grid with one column per entry of looks and one row per entry
 * of roles. Each cell holds a KnobWithLabel set up from that look and role. rowTop is shared by
 * the part's design height and the paint lambda, so the frame and the rows are derived from the
 * same knob geometry. The lambda draws the column headings first, then for each row a row heading
 * and one knob per look, handing each knob to stage.place under a descriptive mark name.
 */
#include "testsupport/sheet/ToolkitSheet.h"

#include "toolkit/knob/KnobState.h"
#include "toolkit/knob/KnobWithLabel.h"
#include "toolkit/properties/ComponentProperties.h"

namespace sheet
{
namespace
{
// One column of the grid: its heading, the slider position as a fraction of the role's maximum,
// the value written to the knobPreviewState property, the enabled flag, the vary properties and
// whether the cell is cut short.
struct Look
{
    const char* title;
    float position;
    int preview;
    bool enabled;
    // Both vary properties are written only when varyRange is above zero, so a varyLive without a
    // range is never set.
    float varyRange, varyLive;
    // A compact cell ends 3 units below the label (labelTop + labelHeight + 3) instead of spanning
    // the full cellHeight.
    bool compact;
};

// The positions differ from column to column so that each shows its own arc;
// "Focused" sits at the default, which lights the default marker.
const Look looks[] = {
    { "Normal", 0.62f, qv::KnobPreview::none, true, 0.0f, 0.0f, false },
    { "Hover", 0.35f, qv::KnobPreview::hovered, true, 0.0f, 0.0f, false },
    { "Pressed", 0.8f, qv::KnobPreview::pressed, true, 0.0f, 0.0f, false },
    { "Focused", 0.5f, qv::KnobPreview::focused, true, 0.0f, 0.0f, false },
    { "Disabled", 0.45f, qv::KnobPreview::none, false, 0.1f, 0.0f, false },
    { "Vary range", 0.55f, qv::KnobPreview::none, true, 0.2f, 0.0f, false },
    { "Live offset", 0.55f, qv::KnobPreview::none, true, 0.2f, 0.75f, false },
    { "Compact", 0.3f, qv::KnobPreview::none, true, 0.0f, 0.0f, true },
    { "Compact hover", 0.7f, qv::KnobPreview::hovered, true, 0.0f, 0.0f, true },
};

// One row of the grid: the knob role, the row heading, the knob's label text, the slider maximum
// and the unit appended to its value text.
struct Role
{
    int role;
    const char* title;
    const char* name;
    double maximum;
    const char* unit;
};

const Role roles[] = {
    { qv::KnobRole::large, "Large", "Dry/Wet", 100.0, " %" },
    { qv::KnobRole::medium, "Medium", "Feedback", 95.0, " %" },
    { qv::KnobRole::small, "Small", "Smooth", 50.0, " ms" },
};

constexpr float labelColumn = 84.0f;
constexpr float column = 112.0f;
constexpr float headerRow = 24.0f;
constexpr float rowGap = 6.0f;

// Sums the height of each earlier row plus rowGap, starting below the header; row 0 gives 24, and
// row 1 gives 24 + the large cell height + 6. row may be at most the number of roles, because
// roles[i] is read for every i below it.
float rowTop (size_t row)
{
    auto y = headerRow;
    for (size_t i = 0; i < row; ++i)
        y += qv::knobGeometry (roles[i].role).cellHeight + rowGap;
    return y;
}
} // namespace

Part knobStates()
{
    Part part;
    part.title = "Knobs";
    // With 9 looks this is 84 + 112 * 9 = 1092 units wide.
    part.designWidth = (int) (labelColumn + column * (float) std::size (looks));
    // rowTop past the last row includes a trailing gap, which is taken off here.
    part.designHeight = (int) rowTop (std::size (roles)) - (int) rowGap;
    part.paint = [] (Stage& stage)
    {
        for (size_t c = 0; c < std::size (looks); ++c)
            stage.heading ({ labelColumn + column * (float) c, 0.0f, column, headerRow - 6.0f }, looks[c].title,
                           juce::Justification::centred);

        for (size_t r = 0; r < std::size (roles); ++r)
        {
            const auto& role = roles[r];
            const auto geometry = qv::knobGeometry (role.role);
            const auto top = rowTop (r);
            stage.heading ({ 0.0f, top + geometry.knobTop, labelColumn - 8.0f, geometry.knobSize }, role.title,
                           juce::Justification::centredLeft);

            for (size_t c = 0; c < std::size (looks); ++c)
            {
                const auto& look = looks[c];
                // Centres the knob's cell within its 112-unit column.
                const auto x = labelColumn + column * (float) c + (column - geometry.cellWidth) / 2.0f;
                const auto height =
                    look.compact ? geometry.labelTop + geometry.labelHeight + 3.0f : geometry.cellHeight;

                qv::KnobWithLabel knob (role.name, role.role);
                const auto unit = juce::String (role.unit);
                knob.slider.setRange (0.0, role.maximum);
                // Rounds to a whole number and appends the unit; the Medium row under Pressed
                // holds 95 * 0.8 = 76 and shows "76 %".
                knob.slider.textFromValueFunction = [unit] (double v)
                { return juce::String (juce::roundToInt (v)) + unit; };
                knob.slider.setDoubleClickReturnValue (true, role.maximum / 2.0);
                knob.slider.setValue (role.maximum * look.position, juce::dontSendNotification);
                knob.slider.setEnabled (look.enabled);
                auto& properties = knob.slider.getProperties();
                properties.set (qv::property::knobPreviewState, look.preview);
                if (look.varyRange > 0.0f)
                {
                    properties.set (qv::property::varyRange, look.varyRange);
                    properties.set (qv::property::varyLive, look.varyLive);
                }

                // Gives mark names such as "Small knob, compact hover".
                stage.place (knob, x, top, geometry.cellWidth, height, false,
                             juce::String (role.title) + " knob, " + juce::String (look.title).toLowerCase());
            }
        }
    };
    return part;
}
} // namespace sheet
