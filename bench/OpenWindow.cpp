/*
 * Sets up a processor with the "Everyday Chop" program, fixed random seeds and a play head, plays
 * four seconds of noise into it, then puts its editor in a window at the given scale. Painting
 * goes into an offscreen ARGB image rather than a screen. playBlock feeds noise and advances the
 * play head. repaintDirty paints only the areas the window's cached component image collected
 * since the last call, and returns how many pixels that was.
 */
#include "bench/OpenWindow.h"

#include "testsupport/EngineProbe.h"
#include "testsupport/ProcessorProbe.h"

namespace bench
{
OpenWindow::OpenWindow (float scale)
{
    processor.setPlayHead (&playHead);
    processor.prepareToPlay (sampleRate, blockSize);
    processor.setCurrentProgram (findProgram ("Everyday Chop"));
    EngineProbe::sliceRandom (ProcessorProbe::engine (processor)).setSeed (sliceSeed);
    processor.vary.setSeed (varySeed);
    play (sampleRate * 4.0); // a capture window full of peaks
    editor = std::make_unique<TesselEditor> (processor);
    editor->setSize (juce::roundToInt (824.0f * scale), juce::roundToInt (456.0f * scale));
    window.setSize (editor->getWidth(), editor->getHeight());
    window.addAndMakeVisible (*editor);
    window.setVisible (true);
    window.setCachedComponentImage (dirty); // owned by the window from here
    picture = juce::Image (juce::Image::ARGB, editor->getWidth(), editor->getHeight(), true, juce::SoftwareImageType());
    repaintAll(); // the backdrop scaled once, as the first paint of a window does
}

OpenWindow::~OpenWindow()
{
    window.setCachedComponentImage (nullptr);
    window.removeChildComponent (editor.get());
    editor.reset();
    processor.setPlayHead (nullptr);
}

// Plays whole blocks only and rounds up, so 100 samples with a blockSize of 64 plays 2 blocks.
void OpenWindow::play (double samples)
{
    for (double done = 0.0; done < samples; done += blockSize)
        playBlock();
}

void OpenWindow::playBlock()
{
    for (int ch = 0; ch < 2; ++ch)
        for (int i = 0; i < blockSize; ++i)
            buffer.setSample (ch, i, random.nextFloat() * 0.5f - 0.25f);
    processor.processBlock (buffer, midi);
    playHead.advance (blockSize);
}

void OpenWindow::repaintAll()
{
    juce::Graphics g (picture);
    editor->paintEntireComponent (g, false);
}

int64_t OpenWindow::repaintDirty()
{
    juce::RectangleList<int> areas;
    if (dirty->everything)
        areas.add (editor->getBounds());
    else
        areas = dirty->areas;
    // Cleared before painting, so anything marked dirty during the paint waits for the next call.
    dirty->clear();
    areas.clipTo (editor->getBounds());
    if (areas.isEmpty())
        return 0;

    juce::Graphics g (picture);
    g.reduceClipRegion (areas);
    editor->paintEntireComponent (g, false);
    int64_t pixels = 0;
    for (const auto& r : areas)
        pixels += (int64_t) r.getWidth() * r.getHeight();
    return pixels;
}
} // namespace bench
