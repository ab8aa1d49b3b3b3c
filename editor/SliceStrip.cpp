/*
 * Shows the engine's capture as a strip of slice columns and lets a drag carry one slice out as a
 * file. Each display frame tick() reads the published slice count, slice length, capture start and
 * the capture store's block peaks into nextPeaks, swaps them in only when they differ (dropping
 * every cached picture) and repaints only when the peaks, the playing slice or its progress moved.
 * paint() renders the static layers once per device-pixel size into an ARGB picture, split into an
 * opaque RGB middle and blended edges, or put down once over a window backdrop into an RGB copy;
 * the glow and the marker are the only per-frame drawing. mouseDown picks the column under the
 * pointer and mouseDrag exports it and starts the external drag once per press.
 */
#include "editor/SliceStrip.h"

#include "editor/EditorLimits.h"

#include "common/parameters/SliceCountTable.h"
#include "core/TesselProcessor.h"
#include "toolkit/help/HelpText.h"
#include "toolkit/theme/Palette.h"

#include <cmath>
#include <cstring>

namespace
{
// The strip's own colours: its waveform's pink lavender and the bottom of its
// body; the rest comes from the theme.
const juce::Colour waveColour { 0xffc9a0d8 };
const juce::Colour bodyBottom { 0xff101215 };

// Whether two column sets show the same picture; a value that is not a
// number always counts as a change.
bool samePeaks (const std::vector<std::vector<float>>& a, const std::vector<std::vector<float>>& b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (a[i].size() != b[i].size())
            return false;
        // Written as !(==) rather than != so that a NaN, which equals nothing including itself,
        // counts as a change and forces a swap and a new picture.
        for (size_t j = 0; j < a[i].size(); ++j)
            if (! (a[i][j] == b[i][j]))
                return false;
    }
    return true;
}

// Skips zero, negative and NaN sizes (a NaN fails both tests); callers pass derived sizes such as
// w - 16u that go negative on a tiny strip.
void fill (juce::Graphics& g, float x, float y, float w, float h)
{
    if (w > 0.0f && h > 0.0f)
        g.fillRect (x, y, w, h);
}

// A linear gradient along y only; x plays no part, so both points sit at x = 0.
juce::ColourGradient vertical (juce::Colour top, float topY, juce::Colour bottom, float bottomY)
{
    return juce::ColourGradient (top, 0.0f, topY, bottom, 0.0f, bottomY, false);
}

juce::ColourGradient horizontal (juce::Colour left, float leftX, juce::Colour right, float rightX)
{
    return juce::ColourGradient (left, leftX, 0.0f, right, rightX, 0.0f, false);
}

// Reads the pixel as ARGB, so the data must be ARGB; opaqueBoxAroundTheCentre checks the format
// before any call.
bool isOpaque (const juce::Image::BitmapData& data, int x, int y)
{
    return reinterpret_cast<const juce::PixelARGB*> (data.getPixelPointer (x, y))->getAlpha() == 0xff;
}

bool isOpaqueSpan (const juce::Image::BitmapData& data, int y, juce::Range<int> columns)
{
    // The range is half-open: columns from start up to, not including, end.
    for (int x = columns.getStart(); x < columns.getEnd(); ++x)
        if (! isOpaque (data, x, y))
            return false;
    return true;
}

// Copies one picture's pixels into another of the same size and format.
void copyPixels (const juce::Image& from, juce::Image& to)
{
    const juce::Image::BitmapData source (from, juce::Image::BitmapData::readOnly);
    juce::Image::BitmapData target (to, juce::Image::BitmapData::writeOnly);
    jassert (source.pixelFormat == target.pixelFormat && source.width == target.width
             && source.height == target.height);
    // Row by row because a line's stride may be larger than width times pixelStride, so one copy
    // of the whole block could read or write the padding.
    for (int y = 0; y < source.height; ++y)
        std::memcpy (target.getLinePointer (y), source.getLinePointer (y),
                     (size_t) source.width * (size_t) source.pixelStride);
}

// A box of an ARGB picture in which every pixel is opaque: the opaque run of
// its middle row around the centre, taken up and down as far as every row is
// opaque across it. Empty when the centre is not opaque.
juce::Rectangle<int> opaqueBoxAroundTheCentre (const juce::Image& picture)
{
    const juce::Image::BitmapData data (picture, juce::Image::BitmapData::readOnly);
    // RGB pictures and empty ones get no box; an RGB picture would make the ARGB reads in isOpaque
    // wrong.
    if (data.pixelFormat != juce::Image::ARGB || data.width < 1 || data.height < 1)
        return {};

    // For a picture 9 wide and 4 high the centre is (4, 2).
    const auto cx = data.width / 2, cy = data.height / 2;
    if (! isOpaque (data, cx, cy))
        return {};
    // right is exclusive. The run is grown on the middle row first, so if the middle row is opaque
    // from x = 2 to x = 7, the columns are [2, 8) and the box can be narrower than the opaque
    // region of other rows.
    auto left = cx, right = cx + 1;
    while (left > 0 && isOpaque (data, left - 1, cy))
        --left;
    while (right < data.width && isOpaque (data, right, cy))
        ++right;

    const juce::Range<int> columns { left, right };
    auto top = cy, bottom = cy + 1;
    // A row extends the box only if every column of the run is opaque in it, so rounded corners
    // stop the box before the top and bottom edges.
    while (top > 0 && isOpaqueSpan (data, top - 1, columns))
        --top;
    while (bottom < data.height && isOpaqueSpan (data, bottom, columns))
        ++bottom;
    return { left, top, right - left, bottom - top };
}
} // namespace

juce::String SliceStrip::externalDragItem (const juce::String& path)
{
#if JUCE_LINUX || JUCE_BSD
    return juce::URL (juce::File (path)).toString (false);
#else
    return path;
#endif
}

// The default export captures the processor by reference, as processorRef does; the drag passes
// false for moving files, so the host gets a copy.
SliceStrip::SliceStrip (TesselProcessor& processor) :
    exportSlice ([&processor] (int sliceIndex) { return processor.exportSliceToFile (sliceIndex); }),
    startExternalDrag (
        [] (const juce::String& path)
        { juce::DragAndDropContainer::performExternalDragDropOfFiles ({ externalDragItem (path) }, false); }),
    processorRef (processor)
{
    // Fills slicePeaks and the shown slice and progress before any frame, so the first paint has
    // columns to draw rather than finding none in drawsNothing.
    tick (0.0);
    setMouseCursor (juce::MouseCursor::DraggingHandCursor);
    qv::setHelp (*this, "Slices", "Drag any slice into your DAW to export its audio");
}

SliceStrip::~SliceStrip() = default;

// unit falls back to height / 48 when scale is zero, negative, NaN or infinite: a 96-pixel-high
// strip gives unit 2. With width 400 and unit 2, innerWidth is 384, and 8 columns make columnWidth
// 48.
SliceStrip::Geometry SliceStrip::geometry() const noexcept
{
    Geometry geo;
    geo.width = (float) getWidth();
    geo.height = (float) getHeight();
    geo.unit = scale > 0.0f && std::isfinite (scale) ? scale : geo.height / 48.0f;
    geo.innerWidth = juce::jmax (0.0f, geo.width - 8.0f * geo.unit);
    geo.innerHeight = juce::jmax (0.0f, geo.height - 8.0f * geo.unit);
    geo.columns = (int) slicePeaks.size();
    geo.columnWidth = geo.columns > 0 ? geo.innerWidth / (float) geo.columns : 0.0f;
    return geo;
}

void SliceStrip::readPeaks()
{
    const auto& engine = processorRef.getEngine();
    // Clamped so there is at least one column even when the published count is zero or out of
    // range.
    const auto columns = juce::jlimit (1, maxSliceCount, engine.uiSliceCount.load());
    nextPeaks.resize ((size_t) columns);

    // The store keeps its peaks alive while this reads them, whatever a
    // re-preparation does meanwhile.
    const auto store = engine.getCaptureStore();
    const auto peakCount = store != nullptr ? (int64_t) store->getPeakCount() : 0;

    for (int i = 0; i < columns; ++i)
    {
        auto& column = nextPeaks[(size_t) i];
        column.assign ((size_t) peaksPerSlice, 0.0f);

        const auto sliceLength = (double) engine.uiSliceLength.load();
        const auto captureStart = (double) engine.uiCaptureStart.load();
        // !(> 0) also catches a NaN length; the column then stays all zeros, as it does when the
        // store is missing or holds no peaks.
        if (! (sliceLength > 0.0) || peakCount == 0)
            continue;

        // Column i starts at i slice lengths past the capture start, and each of its peaksPerSlice
        // values covers one part of that length.
        const auto base = i * sliceLength + captureStart;
        for (int j = 0; j < peaksPerSlice; ++j)
        {
            const auto first = (int64_t) (j * sliceLength / peaksPerSlice + base);
            // Both ends truncate toward zero and the loop runs up to last inclusive, so
            // neighbouring values can share a boundary block.
            const auto last = (int64_t) ((j + 1) * sliceLength / peaksPerSlice + base);

            auto value = 0.0f;
            // Steps one peak block at a time, so each block touched by the range is read; the
            // value is the largest finite peak found, or 0.
            for (auto position = first; position <= last; position += CaptureStore::peakBlock)
            {
                // The store is read as a ring: C++ % keeps the sign of the dividend, so a position
                // of -peakBlock gives -1, which the next line turns into peakCount - 1.
                auto block = (position / CaptureStore::peakBlock) % peakCount;
                if (block < 0)
                    block += peakCount;
                const auto peak = store->peak ((int) block);
                if (std::isfinite (peak) && peak > value) // neither a NaN nor an infinity wins
                    value = peak;
            }
            column[(size_t) j] = value;
        }
    }
}

void SliceStrip::tick (double)
{
    readPeaks();

    // Swapping rather than copying keeps both buffers allocated, so the next readPeaks reuses
    // their storage through resize and assign.
    const bool peaksChanged = ! samePeaks (nextPeaks, slicePeaks);
    if (peaksChanged)
    {
        std::swap (nextPeaks, slicePeaks);
        // The bars are baked into the cached pictures, so new peaks make every one of them stale.
        dropWaveform();
    }

    const auto slice = processorRef.getEngine().uiCurrentSlice.load();
    const auto progress = processorRef.getEngine().uiProgress.load();
    // A NaN progress never equals itself, so it repaints on every frame.
    if (! peaksChanged && slice == shownSlice && progress == shownProgress)
        return;

    shownSlice = slice;
    shownProgress = progress;
    repaint();
}

void SliceStrip::mouseDown (const juce::MouseEvent& e)
{
    dragStarted = false;

    const auto geo = geometry();
    const auto columns = juce::jmax (1, geo.columns);
    // Floored at 1 so an empty or tiny strip cannot divide by zero. Example: width 400, unit 2, 8
    // columns, x = 108 gives (108 - 8) * 8 / 384 = 2.08, so slice 2. With no columns yet, columns
    // is 1 and every press picks slice 0.
    const auto span = juce::jmax (1.0f, geo.width - 8.0f * geo.unit);
    const auto hit = (e.position.x - 4.0f * geo.unit) * (float) columns / span;

    // Anything left of the first column picks it, anything right of the last
    // picks that one, a position that is not a number picks the first.
    pressedSlice = hit >= 0.0f ? (int) juce::jmin (hit, (float) (columns - 1)) : 0;
}

void SliceStrip::mouseDrag (const juce::MouseEvent& e)
{
    // pressedSlice is below zero only before the first press; a drag within the threshold does
    // nothing yet.
    if (dragStarted || e.getDistanceFromDragStart() <= dragThreshold || pressedSlice < 0)
        return;

    // One export per press, whatever it gives: the next press starts over.
    dragStarted = true;

    // The whole file is written before the drag starts, so the host never
    // sees a file that is still growing.
    const auto path = exportSlice ? exportSlice (pressedSlice) : juce::String();
    // The file's existence is checked as well as the path, so a failed export starts no drag.
    if (path.isNotEmpty() && juce::File (path).existsAsFile() && startExternalDrag)
        startExternalDrag (path);
}

bool SliceStrip::drawsNothing (const Geometry& geo) const noexcept
{
    // Written with ! so NaN inner sizes also count as nothing to draw.
    return slicePeaks.empty() || ! (geo.innerWidth > 0.0f) || ! (geo.innerHeight > 0.0f);
}

void SliceStrip::paint (juce::Graphics& g)
{
    const auto geo = geometry();
    if (drawsNothing (geo))
        return;

    const auto contextScale = g.getInternalContext().getPhysicalPixelScaleFactor();
    // Held at 1 or more so the picture is never coarser than the component's own pixels. At a
    // scale of 1.5 a 401-pixel-wide strip gives 601.5, rounded to 602.
    const auto physicalScale = juce::jmax (1.0f, contextScale);
    const auto pixelWidth = juce::roundToInt (physicalScale * geo.width);
    const auto pixelHeight = juce::roundToInt (physicalScale * geo.height);
    if (pixelWidth > editorLimits::largestSide || pixelHeight > editorLimits::largestSide)
        return;

    // Only a size change triggers a render here; changed peaks have already dropped the picture in
    // tick().
    if (! waveformImage.isValid() || waveformImage.getWidth() != pixelWidth || waveformImage.getHeight() != pixelHeight)
        makeWaveform (physicalScale, pixelWidth, pixelHeight);

    // Images are drawn with the context's opacity, so this keeps them at full strength whatever
    // opacity g carries.
    g.setOpacity (1.0f);
    // Maps the device-pixel picture back onto the component's size: at scale 2 an 800 x 96 picture
    // is scaled by 0.5 onto 400 x 48, which g's own scale turns back into one device pixel per
    // picture pixel.
    const auto toStrip = juce::RectanglePlacement (juce::RectanglePlacement::stretchToFit)
                             .getTransformToFit (waveformImage.getBounds().toFloat(), { geo.width, geo.height });

    // Over its backdrop, the picture and the playing slice's glow are one
    // opaque copy: the frame blends only the marker.
    if (const auto backdrop = backdropFor (contextScale, geo); backdrop.isValid())
    {
        g.drawImageTransformed (pictureOver (backdrop, geo, physicalScale), toStrip);
        paintMarker (g, geo);
        return;
    }

    // At a whole pixel scale each pixel of the picture lands on one of the
    // display's, so the picture can be drawn in pieces: its opaque middle
    // copied, only its edges blended, the same pixels for much less work.
    if (drawsInPieces && ! waveformPieces.empty() && physicalScale == std::round (physicalScale))
    {
        for (const auto& piece : waveformPieces)
            g.drawImageTransformed (piece.image,
                                    juce::AffineTransform::translation (piece.origin.toFloat()).followedBy (toStrip));
    }
    else
    {
        g.drawImageTransformed (waveformImage, toStrip);
    }

    paintGlow (g, geo);
    paintMarker (g, geo);
}

BackdropSource::Backdrop SliceStrip::backdropFor (float physicalScale, const Geometry& geo) const
{
    // Only where each pixel of the picture is one of the display's, so that
    // putting it down over the backdrop is what drawing it there would do.
    if (! paintsOverBackdrop || backdropSource == nullptr || ! (physicalScale >= 1.0f)
        || physicalScale != std::round (physicalScale))
        return {};

    auto backdrop = backdropSource->backdropBehind (*this, physicalScale);
    // The backdrop must be RGB and its area exactly the picture's device-pixel size, or an RGB
    // copy over it would not match what drawing there gives.
    if (! backdrop.isValid() || backdrop.picture.getFormat() != juce::Image::RGB
        || backdrop.area.getWidth() != juce::roundToInt (physicalScale * geo.width)
        || backdrop.area.getHeight() != juce::roundToInt (physicalScale * geo.height))
        return {};
    return backdrop;
}

const juce::Image& SliceStrip::pictureOver (const BackdropSource::Backdrop& backdrop, const Geometry& geo,
                                            float physicalScale)
{
    // Both are painted straight into RGB: over opaque pixels JUCE blends
    // into RGB channel for channel as into the display's ARGB, and an RGB
    // picture is copied where an ARGB one would be blended.
    const auto& madeFrom = overBackdrop.madeFrom;
    // juce::Image compares by shared pixel data, so a backdrop holding the same image and area
    // reuses the cached result.
    if (! overBackdrop.picture.isValid() || madeFrom.picture != backdrop.picture || madeFrom.area != backdrop.area)
    {
        const auto area = backdrop.area;
        juce::Image picture (juce::Image::RGB, area.getWidth(), area.getHeight(), false, juce::SoftwareImageType());
        {
            juce::Graphics g (picture);
            g.drawImage (backdrop.picture, 0, 0, area.getWidth(), area.getHeight(), area.getX(), area.getY(),
                         area.getWidth(), area.getHeight());
            g.drawImageAt (waveformImage, 0, 0);
        }
        // Resets the glowing copy with the base, so a new backdrop always rebuilds the glow over
        // it.
        overBackdrop = { picture, backdrop, {}, {} };
    }

    const auto glow = glowArea (geo);
    // With no slice playing the plain picture is returned, unchanged and without a glow.
    if (glow.isEmpty())
        return overBackdrop.picture;

    // Made again for each new slice: a frame only copies it.
    if (! overBackdrop.glowing.isValid() || overBackdrop.glowingArea != glow)
    {
        // Allocated once for the current base picture's size and then overwritten in place for
        // each new slice.
        if (! overBackdrop.glowing.isValid())
            overBackdrop.glowing = juce::Image (juce::Image::RGB, overBackdrop.picture.getWidth(),
                                                overBackdrop.picture.getHeight(), false, juce::SoftwareImageType());
        copyPixels (overBackdrop.picture, overBackdrop.glowing);
        juce::Graphics g (overBackdrop.glowing);
        // paintGlow works in component coordinates, so the device-pixel picture needs the scale.
        g.addTransform (juce::AffineTransform::scale (physicalScale));
        paintGlow (g, geo);
        overBackdrop.glowingArea = glow;
    }
    return overBackdrop.glowing;
}

// Must agree with the choices paint() makes at this scale, since the parent skips painting
// whatever this reports.
juce::Rectangle<int> SliceStrip::opaqueAreaFor (float physicalScale) const
{
    const auto geo = geometry();
    if (drawsNothing (geo))
        return {};

    // Over its backdrop the strip covers all of itself.
    if (backdropFor (physicalScale, geo).isValid())
        return getLocalBounds();

    // Otherwise only the picture this paint will copy as it stands: one of
    // the size the scale asks for, drawn in pieces, one of them opaque.
    if (! drawsInPieces || waveformPieces.empty() || ! waveformImage.isValid()
        || physicalScale != std::round (physicalScale) || physicalScale < 1.0f)
        return {};
    // A picture of another size will be rendered again by the next paint, so nothing can be
    // promised for it yet.
    if (waveformImage.getWidth() != juce::roundToInt (physicalScale * geo.width)
        || waveformImage.getHeight() != juce::roundToInt (physicalScale * geo.height))
        return {};

    // makeWaveform converts only the centre box to RGB, so at most one piece qualifies and the
    // first one found is the answer.
    for (const auto& piece : waveformPieces)
    {
        if (piece.image.getFormat() != juce::Image::RGB)
            continue;

        // The whole pixels of this component inside the opaque box.
        const auto box = piece.image.getBounds().toFloat() + piece.origin.toFloat();
        // Rounds inwards to whole component pixels that lie wholly in the box: device x from 5 to
        // 795 at scale 2 gives left ceil(2.5) = 3 and right floor(397.5) = 397.
        const auto left = (int) std::ceil (box.getX() / physicalScale);
        const auto top = (int) std::ceil (box.getY() / physicalScale);
        const auto right = (int) std::floor (box.getRight() / physicalScale);
        const auto bottom = (int) std::floor (box.getBottom() / physicalScale);
        return right > left && bottom > top ? juce::Rectangle<int>::leftTopRightBottom (left, top, right, bottom)
                                            : juce::Rectangle<int>();
    }
    return {};
}

void SliceStrip::dropWaveform()
{
    // The pieces and the pictures over the backdrop are all made from this picture, so all three
    // are dropped together.
    waveformImage = {};
    waveformPieces.clear();
    overBackdrop = {};
}

void SliceStrip::makeWaveform (float physicalScale, int pixelWidth, int pixelHeight)
{
    dropWaveform();
    waveformImage = renderWaveform (physicalScale, pixelWidth, pixelHeight);

    const auto whole = waveformImage.getBounds();
    // An empty box, such as a transparent centre, leaves the picture without pieces, so it is
    // drawn whole.
    const auto box = opaqueBoxAroundTheCentre (waveformImage);
    if (box.isEmpty())
        return;

    // getClippedImage shares the picture's pixels; converting the centre to RGB makes a separate
    // copy that is drawn without blending.
    const auto addPiece = [this] (juce::Rectangle<int> area, bool opaque)
    {
        if (area.isEmpty())
            return;
        auto piece = waveformImage.getClippedImage (area);
        waveformPieces.push_back ({ opaque ? piece.convertedToFormat (juce::Image::RGB) : piece, area.getPosition() });
    };
    // Five bands tile the picture without overlap: full-width top and bottom bands, and the box
    // with its left and right sides at the box's height. A band of zero size, such as a box
    // touching an edge, is skipped.
    addPiece (whole.withBottom (box.getY()), false);
    addPiece (box.withLeft (0).withRight (box.getX()), false);
    addPiece (box, true);
    addPiece (box.withLeft (box.getRight()).withRight (whole.getRight()), false);
    addPiece (whole.withTop (box.getBottom()), false);
}

juce::Rectangle<float> SliceStrip::glowArea (const Geometry& geo) const noexcept
{
    const auto slice = shownSlice;
    // Empty when nothing plays (shownSlice -1) or the slice lies beyond the columns after the
    // count shrank.
    if (slice < 0 || slice >= geo.columns)
        return {};
    const auto u = geo.unit;
    return { 4.0f * u + (float) slice * geo.columnWidth, 4.0f * u, juce::jmax (geo.columnWidth, 0.0f),
             geo.innerHeight };
}

void SliceStrip::paintGlow (juce::Graphics& g, const Geometry& geo) const
{
    const auto area = glowArea (geo);
    if (area.isEmpty())
        return;

    const auto centreX = area.getX() + area.getWidth() / 2.0f;
    // Transparent at the top and bottom of the inner area, rising to alpha 0x21 at its middle.
    juce::ColourGradient glow (waveColour.withAlpha ((juce::uint8) 0x00), centreX, area.getY(),
                               waveColour.withAlpha ((juce::uint8) 0x00), centreX, area.getY() + geo.innerHeight,
                               false);
    glow.addColour (0.5, waveColour.withAlpha ((juce::uint8) 0x21));
    g.setGradientFill (glow);
    fill (g, area.getX(), area.getY(), area.getWidth(), area.getHeight());
}

void SliceStrip::paintMarker (juce::Graphics& g, const Geometry& geo) const
{
    const auto slice = shownSlice;
    if (slice < 0 || slice >= geo.columns)
        return;

    const auto u = geo.unit;
    const auto top = 4.0f * u;
    const auto columnX = 4.0f * u + (float) slice * geo.columnWidth;
    // A NaN progress counts as 0, and any value is held to [0, 1].
    const auto progress = juce::jlimit (0.0f, 1.0f, std::isfinite (shownProgress) ? shownProgress : 0.0f);
    const auto playX = columnX + progress * geo.columnWidth;
    // Keeps the marker one unit inside the inner area on either side: with unit 2, slice 0 and
    // progress 0, playX is 8, below 10, so the marker sits at 10.
    const auto markerX = playX < 5.0f * u ? 5.0f * u : juce::jmin (playX, geo.innerWidth + 3.0f * u);
    const auto centreY = top + geo.innerHeight / 2.0f;

    const auto marker = qv::theme::sectionLavender.interpolatedWith (qv::theme::cream, 0.45f);
    g.setColour (marker.withAlpha ((juce::uint8) 0x99));
    // A thin full-height line, then a faint wide box and a bright narrow bar, both 12 units tall
    // around the middle.
    fill (g, markerX - 0.45f * u, top, 0.9f * u, geo.innerHeight);
    g.setColour (marker.withAlpha ((juce::uint8) 0x33));
    fill (g, markerX - 2.0f * u, centreY - 6.0f * u, 4.0f * u, 12.0f * u);
    g.setColour (marker.brighter (0.35f));
    fill (g, markerX - 0.5f * u, centreY - 6.0f * u, juce::jmax (u, 1.0f), 12.0f * u);
}

juce::Image SliceStrip::renderWaveform (float physicalScale, int pixelWidth, int pixelHeight) const
{
    // At least 1 x 1 and cleared to transparent, so the rounded corners stay see-through.
    juce::Image image (juce::Image::ARGB, juce::jmax (1, pixelWidth), juce::jmax (1, pixelHeight), true,
                       juce::SoftwareImageType());
    juce::Graphics g (image);
    g.addTransform (juce::AffineTransform::scale (physicalScale));

    const auto geo = geometry();
    const auto u = geo.unit, w = geo.width, h = geo.height;
    const juce::Rectangle<float> bounds { 0.0f, 0.0f, w, h };
    const auto corner = 8.0f * u;

    g.setGradientFill (vertical (qv::theme::stripTop, 0.0f, bodyBottom, h));
    g.fillRoundedRectangle (bounds, corner);

    juce::Path outline;
    outline.addRoundedRectangle (bounds, corner);

    {
        juce::Graphics::ScopedSaveState state (g);
        // Clipped to the rounded outline so the top shadow and side shading do not spill past the
        // corners.
        g.reduceClipRegion (outline);
        g.setGradientFill (vertical (juce::Colour (0xa6000000), 0.0f, juce::Colour (0x00000000), 10.0f * u));
        fill (g, 0.0f, 0.0f, w, 10.0f * u);
        g.setColour (qv::theme::amberHighlight.withAlpha ((juce::uint8) 0x21));
        fill (g, 8.0f * u, 3.0f * u, w - 16.0f * u, juce::jmax (0.75f * u, 1.0f));
    }

    {
        juce::Graphics::ScopedSaveState state (g);
        g.reduceClipRegion (outline);
        const auto sideWidth = juce::jmin (0.2f * w, 18.0f * u);
        g.setGradientFill (horizontal (juce::Colour (0x73000000), 0.0f, juce::Colour (0x00000000), sideWidth));
        fill (g, 0.0f, 0.0f, sideWidth, h);
        g.setGradientFill (horizontal (juce::Colour (0x73000000), w, juce::Colour (0x00000000), w - sideWidth));
        fill (g, w - sideWidth, 0.0f, sideWidth, h);
        g.setGradientFill (vertical (juce::Colour (0x09ffffff), 0.0f, juce::Colour (0x00ffffff), 0.34f * h));
        fill (g, 0.0f, 0.0f, w, 0.34f * h);
    }

    // At least one device pixel wide: 1 / physicalScale in component units.
    const auto rim = juce::jmax (0.75f * u, 1.0f / physicalScale);
    g.setColour (juce::Colour (0xcc000000));
    // The dark outer stroke is centred half a rim outside the body and 1.5 rims thick; the amber
    // stroke sits half a rim inside.
    g.drawRoundedRectangle (bounds.expanded (rim / 2.0f), corner + rim / 2.0f, 1.5f * rim);
    g.setColour (qv::theme::amberHighlight.withAlpha ((juce::uint8) 0x1f));
    g.drawRoundedRectangle (bounds.reduced (rim / 2.0f), corner, rim);

    const auto top = 4.0f * u;
    // The bars use the inner area less 2 units at its top and bottom, centred on centreY.
    const auto waveHeight = juce::jmax (0.0f, geo.innerHeight - 4.0f * u);
    const auto centreY = 6.0f * u + waveHeight / 2.0f;
    // Bars are at least 2 pixels apart and 1 wide, so a small unit still leaves a gap between
    // them.
    const auto step = juce::jmax (2.0f * u, 2.0f);
    const auto barWidth = juce::jmax (u, 1.0f);
    const auto lightWave = waveColour.interpolatedWith (qv::theme::cream, 0.45f);

    for (int i = 0; i < geo.columns; ++i)
    {
        const auto columnX = 4.0f * u + (float) i * geo.columnWidth;
        // A faint separator on the left edge of every column after the first.
        if (i >= 1)
        {
            g.setColour (waveColour.withAlpha ((juce::uint8) 0x13));
            fill (g, columnX, top, u, geo.innerHeight);
        }

        const auto& values = slicePeaks[(size_t) i];
        if (values.empty())
            continue;

        const auto barsX = columnX + u;
        const auto barsWidth = juce::jmax (0.0f, geo.columnWidth - 2.0f * u);
        juce::RectangleList<float> bars;
        for (auto x = barsX; x < barsX + barsWidth; x += step)
        {
            // Maps the bar's offset to a peak: with barsWidth 44, an offset of 22 gives 22 / 44 *
            // 64 = 32. The index is clamped so the last bar cannot read past the column.
            const auto index =
                juce::jlimit (0, peaksPerSlice - 1, (int) ((x - barsX) / juce::jmax (barsWidth, 1.0f) * peaksPerSlice));
            const auto value = juce::jlimit (0.0f, 1.0f, values[(size_t) index]);
            // Bars reach at most 92% of the wave height and are never shorter than one unit, so
            // silence still shows a line.
            const auto half = value * waveHeight * 0.46f;
            bars.addWithoutMerging (
                { std::floor (x), centreY - juce::jmax (half, 0.5f * u), barWidth, juce::jmax (2.0f * half, u) });
        }

        juce::ColourGradient gradient (waveColour.withAlpha ((juce::uint8) 0x3a), 0.0f, 6.0f * u,
                                       waveColour.withAlpha ((juce::uint8) 0x3a), 0.0f, 6.0f * u + waveHeight, false);
        gradient.addColour (0.32, waveColour.withAlpha ((juce::uint8) 0x85));
        gradient.addColour (0.5, lightWave.withAlpha ((juce::uint8) 0x9d));
        gradient.addColour (0.68, waveColour.withAlpha ((juce::uint8) 0x85));
        g.setGradientFill (gradient);
        // All bars of a column are filled in one call under one gradient spanning the wave area.
        g.fillRectList (bars);

        g.setColour (waveColour.withAlpha ((juce::uint8) 0x11));
        fill (g, barsX, centreY - 0.5f * u, barsWidth, juce::jmax (0.5f * u, 1.0f));
    }

    return image;
}
