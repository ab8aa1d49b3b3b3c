/*
 * ParameterProcessor adds parameters on demand, each with version hint 1 and its id as its name.
 * It listens to itself, so every gesture start, value set and gesture end that reaches the host is
 * appended to events as text, and tests count entries in that log. TestShell opens EditorShell's
 * protected members to tests and gives it a resized that only lays out the shell.
 */
#pragma once

#include "toolkit/shell/EditorShell.h"

#include "testsupport/stubs/StubProcessor.h"

#include <stdexcept>

// A processor with a few parameters of every kind that logs what reaches the
// host (gestures and values), and a shell that opens up what its derived
// editor may reach, so tests can drive both.
namespace shelltest
{
class ParameterProcessor : public StubProcessor, private juce::AudioProcessorListener
{
public:
    // Registered here and removed in the destructor, so the log covers the processor's whole life.
    ParameterProcessor() { addListener (this); }
    ~ParameterProcessor() override { removeListener (this); }

    juce::AudioParameterFloat& addFloat (const juce::String& id, float initial = 0.5f)
    {
        // Every float parameter spans 0 to 1; initial is given in that range.
        return add (new juce::AudioParameterFloat ({ id, 1 }, id, { 0.0f, 1.0f }, initial));
    }

    juce::AudioParameterChoice& addChoice (const juce::String& id, const juce::StringArray& choices, int initial = 0)
    {
        return add (new juce::AudioParameterChoice ({ id, 1 }, id, choices, initial));
    }

    juce::AudioParameterBool& addBool (const juce::String& id, bool initial = false)
    {
        return add (new juce::AudioParameterBool ({ id, 1 }, id, initial));
    }

    juce::AudioParameterInt& addInt (const juce::String& id, int lowest, int highest, int initial)
    {
        return add (new juce::AudioParameterInt ({ id, 1 }, id, lowest, highest, initial));
    }

    juce::RangedAudioParameter& parameter (const juce::String& id) const
    {
        // A linear search in the order the parameters were added.
        for (auto* p : getParameters())
            if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p); ranged->getParameterID() == id)
                return *ranged;
        // An unknown id throws std::out_of_range, with the id as its message.
        throw std::out_of_range (id.toStdString());
    }

    // What reached the host, in order: "begin id", "set id", "end id".
    juce::StringArray events;

    // Counts only gesture starts: events "begin a", "set a", "end a", "begin a" give 2 for "a".
    int gesturesOf (const juce::String& id) const { return count ("begin " + id); }

    int count (const juce::String& event) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e == event ? 1 : 0;
        return n;
    }

private:
    template <typename Parameter>
    Parameter& add (Parameter* p)
    {
        // addParameter hands the parameter to the processor. The returned reference lives as long
        // as the processor does.
        addParameter (p);
        return *p;
    }

    juce::String idAt (int index) const
    {
        // index follows the order of getParameters; a parameter that is not ranged is logged as
        // "?".
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (getParameters()[index]))
            return ranged->getParameterID();
        return "?";
    }

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float) override
    {
        // Only which parameter was set is logged, not its value.
        events.add ("set " + idAt (index));
    }
    // Processor-wide changes are not logged.
    void audioProcessorChanged (juce::AudioProcessor*, const juce::AudioProcessorListener::ChangeDetails&) override {}
    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int index) override
    {
        events.add ("begin " + idAt (index));
    }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int index) override
    {
        events.add ("end " + idAt (index));
    }
};

// A shell whose resized does what a derived editor's must: layoutShell first.
class TestShell : public qv::EditorShell
{
public:
    TestShell (juce::AudioProcessor& edited, qv::layout::Result solved) :
        qv::EditorShell (edited, "Tessel", std::move (solved))
    {
    }

    // Does nothing but layoutShell, so tests see the shell's own layout.
    void resized() override { layoutShell(); }

    using qv::EditorShell::helpBar;
    using qv::EditorShell::initialiseShell;
    using qv::EditorShell::isRandomisable;
    using qv::EditorShell::layout;
    using qv::EditorShell::random;
    using qv::EditorShell::sectionActions;
};
} // namespace shelltest
