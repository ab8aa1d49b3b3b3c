#pragma once

#include "editor/BackdropSource.h"
#include "toolkit/widgets/AnimatedComponent.h"

#include <functional>
#include <vector>

class TesselProcessor;

// The editor's picture of the capture window: one column per captured slice,
// each a row of waveform bars from the engine's peak history, the slice that
// plays lit with a column glow and a marker that follows its progress. It
// reads only what the engine publishes (the status atomics and the capture
// store), once per display frame. A press picks the slice under the pointer.
// Where its window hands it what lies behind it, the strip puts its cached
// picture down over that once, so that a frame is one opaque copy and the
// marker. Message thread only.
class SliceStrip : public qv::AnimatedComponent
{
public:
    explicit SliceStrip (TesselProcessor& processor);
    ~SliceStrip() override;

    void tick (double dt) override;
    void mouseDown (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void paint (juce::Graphics& g) override;

    // The area, in this component's pixels, that the next paint at this
    // physical pixel scale covers with opaque pixels whatever lies below, so
    // that the parent need not paint it; empty when there is none. All of
    // the strip where its backdrop source answers for that scale.
    juce::Rectangle<int> opaqueAreaFor (float physicalScale) const;

    // What the window paints behind the strip, or none; the source must
    // outlive the strip or be taken back first.
    void setBackdropSource (const BackdropSource* source) noexcept { backdropSource = source; }

    // A press that has moved more than this many pixels from where it began
    // exports its slice and drags the file out, once per press.
    static constexpr int dragThreshold = 5;

    // How a drag exports its slice and hands the file to the host: the
    // processor's export and JUCE's external file drag (as a copy) unless a
    // test puts its own in.
    std::function<juce::String (int sliceIndex)> exportSlice;
    std::function<void (const juce::String& path)> startExternalDrag;

    // What JUCE's external file drag is given for the file at path. X11 drops
    // carry a list of URIs, and JUCE puts "file://" before a bare path as it
    // is, so a name with a blank ("Tessel Slice 3.wav") would arrive as an
    // invalid URI; a file URI with its escapes is passed on unchanged. The
    // other platforms' drags take the path.
    static juce::String externalDragItem (const juce::String& path);

    // Values per slice column.
    static constexpr int peaksPerSlice = 64;

    // What the strip shows now, for its owner and for tests.
    const std::vector<std::vector<float>>& getSlicePeaks() const noexcept { return slicePeaks; }
    int getShownSlice() const noexcept { return shownSlice; }
    float getShownProgress() const noexcept { return shownProgress; }
    int getPressedSlice() const noexcept { return pressedSlice; }
    bool hasCachedWaveform() const noexcept { return waveformImage.isValid(); }
    bool hasPictureOverBackdrop() const noexcept { return overBackdrop.picture.isValid(); }

    // Whether the cached picture is drawn in its pieces where it can be; a
    // test turns it off to hold the pieces against the picture drawn whole.
    bool drawsInPieces = true;

    // Whether the strip paints over the backdrop its source hands it; a test
    // turns it off to hold that against the window painted below the strip.
    bool paintsOverBackdrop = true;

private:
    // The drawing unit and the inner area, in component pixels.
    struct Geometry
    {
        float unit, width, height, innerWidth, innerHeight, columnWidth;
        int columns;
    };
    Geometry geometry() const noexcept;

    bool drawsNothing (const Geometry& geo) const noexcept;

    void readPeaks();
    juce::Image renderWaveform (float physicalScale, int pixelWidth, int pixelHeight) const;
    void makeWaveform (float physicalScale, int pixelWidth, int pixelHeight);
    void dropWaveform();

    // The backdrop of the whole strip for a paint at this physical pixel
    // scale, of the picture's pixel size; empty when there is none.
    BackdropSource::Backdrop backdropFor (float physicalScale, const Geometry& geo) const;
    const juce::Image& pictureOver (const BackdropSource::Backdrop& backdrop, const Geometry& geo, float physicalScale);

    // The playing slice: its column's glow and the marker at its progress.
    juce::Rectangle<float> glowArea (const Geometry& geo) const noexcept;
    void paintGlow (juce::Graphics& g, const Geometry& geo) const;
    void paintMarker (juce::Graphics& g, const Geometry& geo) const;

    TesselProcessor& processorRef;
    juce::Image waveformImage; // the static layers at physical pixel size; null: render again
    // The same picture in pieces that tile it, each at its place in it: an
    // opaque box in its middle as RGB (drawn as a copy) and the edges
    // around it. Empty when the picture has no opaque middle.
    struct WaveformPiece
    {
        juce::Image image;
        juce::Point<int> origin;
    };
    std::vector<WaveformPiece> waveformPieces;
    // The cached picture put down over the backdrop it was made from, as RGB,
    // and that again with the glow of the playing slice over the area it was
    // made for: each made again when what it was made from changes.
    struct OverBackdrop
    {
        juce::Image picture;
        BackdropSource::Backdrop madeFrom;
        juce::Image glowing;
        juce::Rectangle<float> glowingArea;
    };
    OverBackdrop overBackdrop;
    const BackdropSource* backdropSource = nullptr;
    std::vector<std::vector<float>> slicePeaks; // the columns shown now
    std::vector<std::vector<float>> nextPeaks; // filled by each tick, swapped in when it differs
    int shownSlice = -1;
    float shownProgress = 0.0f;
    bool dragStarted = false; // the current press has started its export
    int pressedSlice = -1;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SliceStrip)
};
