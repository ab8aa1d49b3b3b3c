#pragma once

// The knob roles and their design sizes. Plain on purpose: the layout engine
// sizes its knob rows from this table without pulling in any painting.

namespace qv
{
// The three knob roles. Roles travel as plain ints (component properties;
// the layout's row kinds, layout::RowKind, hold the same values); any value
// other than medium and small reads as large.
struct KnobRole
{
    enum : int
    {
        large = 0,
        medium = 1,
        small = 2
    };
};

// Design sizes of one role, in design pixels. The knob is a square of side
// knobSize, knobTop below the top of a cell cellWidth wide and cellHeight
// tall; the name line starts at labelTop, the value plate at readoutTop. A
// control laid out w pixels wide scales all of them by w / cellWidth.
struct KnobGeometry
{
    float knobSize;
    float cellWidth;
    float cellHeight;
    float knobTop;
    float labelTop;
    float labelHeight;
    float readoutTop;
    float readoutHeight;
};

constexpr KnobGeometry knobGeometry (int role) noexcept
{
    switch (role)
    {
        case KnobRole::medium:
            return { 46.0f, 84.0f, 90.0f, 4.0f, 53.0f, 14.0f, 70.0f, 17.0f };
        case KnobRole::small:
            return { 34.0f, 64.0f, 76.0f, 3.0f, 40.0f, 14.0f, 58.0f, 16.0f };
        default:
            return { 60.0f, 112.0f, 104.0f, 4.0f, 67.0f, 14.0f, 84.0f, 17.0f };
    }
}
} // namespace qv
