#pragma once

#include "tests/rawhost/HostLock.h"
#include "tests/rawhost/ProcessBlock.h"
#include "tests/rawhost/Vst3Module.h"

#include <pluginterfaces/gui/iplugview.h>
#include <pluginterfaces/vst/ivstaudioprocessor.h>
#include <pluginterfaces/vst/ivstcomponent.h>
#include <pluginterfaces/vst/ivsteditcontroller.h>
#include <pluginterfaces/vst/ivsthostapplication.h>
#include <pluginterfaces/vst/ivstmessage.h>
#include <pluginterfaces/vst/ivstunits.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace rawhost
{
// The SDK's interfaces have no virtual destructor: nothing here is deleted
// through one.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"

// Something to run right before and right after each process call, on the
// calling thread, with nothing else between them and the call: a counting
// window or a real-time scope. Neither may allocate.
class ProcessWatch
{
public:
    virtual ~ProcessWatch() = default;
    virtual void enter() noexcept = 0;
    virtual void exit() noexcept = 0;
};

// One plug-in instance as a host like Ardour runs it, written against the
// VST3 interfaces alone: the component and the controller from the module's
// factory, initialised with this host, connected to each other directly,
// this host as the component handler, then set up, activated and
// processing.
//
// Every call into the controller and the component's state calls are made
// under the HostLock, and so are the plug-in's calls back (restartComponent,
// performEdit, beginEdit, endEdit, setDirty and the unit handler's calls).
// A restart with kParamValuesChanged makes the host read every value again
// through getParamNormalized, as Ardour does; the host keeps its own copy of
// the values (held()), which is what its controls and automation show.
//
// The host's own calls come from one thread (the test's); the blocks run on
// that thread or on one audio thread of their own, which stops before the
// plug-in is released. The plug-in may call back from any thread. The object
// outlives the plug-in: reference counts are kept but never delete it.
class LockingHost : public Steinberg::Vst::IHostApplication,
                    public Steinberg::Vst::IComponentHandler,
                    public Steinberg::Vst::IComponentHandler2,
                    public Steinberg::Vst::IUnitHandler
{
public:
    struct Setup
    {
        Steinberg::int32 channels = 2;
        double sampleRate = 48000.0;
        Steinberg::int32 maxBlock = 512;
    };

    LockingHost() = default;
    virtual ~LockingHost();

    LockingHost (const LockingHost&) = delete;
    LockingHost& operator= (const LockingHost&) = delete;

    // Makes and starts an instance; false with the reason in error.
    bool start (std::shared_ptr<Vst3Module> module, const Setup& setup, std::string& error);

    // Stops processing, deactivates, disconnects, terminates and releases
    // both parts, as a host removes a plug-in. Later calls back are failures.
    void shutDown();

    // Disconnects, terminates and releases the controller alone, as a host
    // that closes the controller's side before the audio side; shutDown()
    // then removes the component.
    void releaseController();

    // The controller's parameters as it described them at the start, and
    // the flagged program and bypass parameters.
    const std::vector<Steinberg::Vst::ParameterInfo>& parameters() const noexcept { return infos; }
    std::optional<Steinberg::Vst::ParamID> programParameter() const noexcept { return programId; }
    std::optional<Steinberg::Vst::ParamID> bypassParameter() const noexcept { return bypassId; }
    std::optional<Steinberg::Vst::ParameterInfo> parameterInfo (Steinberg::Vst::ParamID id) const;

    // The controller's first program list (IUnitInfo), as it described it at
    // the start; the list the host's preset display follows.
    std::optional<Steinberg::Vst::ProgramListID> programList() const noexcept { return programListId; }

    // The controller's view (createView), under the lock, with a reference
    // the caller releases; null when it gives none.
    Steinberg::IPlugView* createView (Steinberg::FIDString name);

    // The host changes a value: the controller's setParamNormalized, the
    // host's own copy, and the same value in the next block's input changes.
    bool setParameter (Steinberg::Vst::ParamID id, double normalised);

    // The controller's setParamNormalized alone, with neither the host's
    // copy nor a block: how JUCE's hosting hands the controller an edit a
    // timer tick after the block that carried it, its own copy long set.
    bool handToController (Steinberg::Vst::ParamID id, double normalised);

    // What the host holds for every parameter.
    std::map<Steinberg::Vst::ParamID, double> held();

    // The controller's value, read now (getParamNormalized).
    std::optional<double> controllerValue (Steinberg::Vst::ParamID id);

    // The component's state (getState); empty on failure.
    std::vector<char> componentState();

    // The component's setState alone, with a stream the caller made; its answer.
    Steinberg::tresult loadComponentState (Steinberg::IBStream& stream);
    // The controller's setComponentState, or its own setState, alone.
    Steinberg::tresult loadControllerState (Steinberg::IBStream& stream, bool asComponentState);
    // The controller's own state (its getState); empty on failure.
    std::vector<char> controllerState();
    // A state restore as hosts make it: the component's setState, then the
    // controller's setComponentState with the same bytes. True when the
    // component took the state and the controller did not refuse it (a
    // controller that reads the component's state for its values alone may
    // answer kNotImplemented, as the SDK's base does).
    bool restoreState (const std::vector<char>& state);

    // Whether the processor's output changes of a block reach the controller
    // and the host's copy; some hosts drop them.
    bool handsOnOutputChanges = true;

    // One block as the host runs it: the changes it queued (its own edits,
    // the plug-in's performEdit) go into the block's input, addChanges may
    // add more, then process; the processor's output changes are handed on
    // to the controller (setParamNormalized) and held, as VST3 asks. The
    // watch, if any, surrounds exactly the process call.
    Steinberg::tresult runBlock (ProcessBlock& block, Steinberg::int32 numSamples, const Transport& transport,
                                 const std::function<void (ParameterChanges&)>& addChanges = {},
                                 ProcessWatch* watch = nullptr);

    Steinberg::Vst::IAudioProcessor& processor() noexcept { return *audioProcessor; }

    // How many restart notifications the host has handled, and with which flags.
    int restarts() const;
    int restartFlags() const;

    // Each restartComponent as it arrived, before the host's lock: when, with
    // which flags, on which thread, and which of the host's calls into the
    // plug-in was under way on another thread then (empty for none).
    struct RestartArrival
    {
        std::chrono::steady_clock::time_point at;
        Steinberg::int32 flags;
        std::thread::id thread;
        std::string duringCall;
    };
    std::vector<RestartArrival> restartArrivals() const;

    // Each setDirty as it arrived, before the host's lock: the state, on
    // which thread, and which of the host's calls into the plug-in was under
    // way on another thread then (empty for none).
    struct DirtyArrival
    {
        bool dirty;
        std::thread::id thread;
        std::string duringCall;
    };
    std::vector<DirtyArrival> dirtyArrivals() const;

    // Waits until the condition holds, looking again whenever the plug-in
    // has called the host (and every few milliseconds); false on the timeout.
    bool waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout);

    // Everything that went wrong: calls back from inside the host's own
    // calls, overlong waits for the lock, calls made after the host had
    // released the plug-in.
    std::vector<std::string> failures() const { return hostLock.failures(); }

    // The plug-in's calls to the host's handler interfaces, by name, in order.
    std::vector<std::string> callsFromPlugin() const;

    // Every notifyProgramListChange the plug-in made, in order.
    struct ProgramListChange
    {
        Steinberg::Vst::ProgramListID list;
        Steinberg::int32 program;
    };
    std::vector<ProgramListChange> programListChanges() const;

    // Which of the host's interfaces the plug-in asked for.
    bool wasAskedFor (const std::string& interfaceName) const;

    // FUnknown, for all four interfaces.
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID wanted, void** object) override;
    Steinberg::uint32 PLUGIN_API addRef() override;
    Steinberg::uint32 PLUGIN_API release() override;

    // IHostApplication
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID cid, Steinberg::TUID wanted, void** object) override;

    // IComponentHandler
    Steinberg::tresult PLUGIN_API beginEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API performEdit (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value) override;
    Steinberg::tresult PLUGIN_API endEdit (Steinberg::Vst::ParamID id) override;
    Steinberg::tresult PLUGIN_API restartComponent (Steinberg::int32 flags) override;

    // IComponentHandler2
    Steinberg::tresult PLUGIN_API setDirty (Steinberg::TBool state) override;
    Steinberg::tresult PLUGIN_API requestOpenEditor (Steinberg::FIDString name) override;
    Steinberg::tresult PLUGIN_API startGroupEdit() override;
    Steinberg::tresult PLUGIN_API finishGroupEdit() override;

    // IUnitHandler
    Steinberg::tresult PLUGIN_API notifyUnitSelection (Steinberg::Vst::UnitID unitId) override;
    Steinberg::tresult PLUGIN_API notifyProgramListChange (Steinberg::Vst::ProgramListID listId,
                                                           Steinberg::int32 programIndex) override;

private:
    // Logs a call from the plug-in; a call made once the host had released
    // the plug-in is a failure. True when its body may run: under the lock,
    // with the plug-in still there.
    bool acceptCall (const char* what, bool calledAfterRelease, bool locked);
    // A call of the plug-in's that the host only records, under its lock.
    Steinberg::tresult answerCall (const char* what);
    void noteEvent();
    // Reads every value from the controller into the host's copy; under the lock.
    void readAllValues();
    void queueForNextBlock (Steinberg::Vst::ParamID id, double value);

    // Counts one of the host's own calls into the plug-in for its duration.
    class CallIntoPlugin
    {
    public:
        CallIntoPlugin (LockingHost& hostIn, const char* what);
        ~CallIntoPlugin();

        CallIntoPlugin (const CallIntoPlugin&) = delete;
        CallIntoPlugin& operator= (const CallIntoPlugin&) = delete;

    private:
        LockingHost& host;
    };

    HostLock hostLock;
    std::atomic<int> callsIntoPlugin { 0 };
    std::atomic<const char*> latestCall { "" };
    std::shared_ptr<Vst3Module> module;
    Steinberg::Vst::IComponent* component = nullptr;
    Steinberg::Vst::IAudioProcessor* audioProcessor = nullptr;
    Steinberg::Vst::IEditController* controller = nullptr;
    Steinberg::Vst::IConnectionPoint* componentPoint = nullptr;
    Steinberg::Vst::IConnectionPoint* controllerPoint = nullptr;
    bool active = false;
    std::atomic<bool> released { false };

    std::vector<Steinberg::Vst::ParameterInfo> infos;
    std::optional<Steinberg::Vst::ParamID> programId, bypassId;
    std::optional<Steinberg::Vst::ProgramListID> programListId;

    // Under the host lock.
    std::map<Steinberg::Vst::ParamID, double> values;
    std::vector<std::pair<Steinberg::Vst::ParamID, double>> nextBlockChanges;

    // The record of calls and events, under its own small mutex.
    mutable std::mutex recordMutex;
    std::condition_variable eventSignal;
    long events = 0;
    int restartCount = 0, allRestartFlags = 0;
    std::vector<std::string> calls, askedFor;
    std::vector<ProgramListChange> listChanges;
    std::vector<RestartArrival> arrivals;
    std::vector<DirtyArrival> dirtyMarks;

    std::atomic<Steinberg::uint32> references { 0 };
};
#pragma GCC diagnostic pop
} // namespace rawhost
