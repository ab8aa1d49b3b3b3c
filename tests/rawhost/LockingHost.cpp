/*
 * Runs one VST3 instance through its life. start makes the component and controller from the
 * module, initialises and connects them, and then sets up and activates processing. runBlock
 * drives process calls, and releaseController and shutDown take the instance apart in reverse
 * order. Calls into the controller and the state calls hold hostLock, and CallIntoPlugin marks
 * each one so a callback arriving meanwhile can be tagged with latestCall. The plug-in's callbacks
 * pass through acceptCall, which logs them and turns away late or unlocked ones, and then through
 * noteEvent, which wakes waitUntil. values and nextBlockChanges live under hostLock, and the call
 * record lives under recordMutex.
 */
#include "tests/rawhost/LockingHost.h"

#include "tests/rawhost/ByteStream.h"

#include <cstring>

namespace rawhost
{
using namespace Steinberg;

namespace
{
// Compares all 16 bytes of the two ids.
bool sameIid (const TUID a, const TUID b) noexcept { return std::memcmp (a, b, sizeof (TUID)) == 0; }

// Gives the interface with the reference queryInterface added, or null for a null object or any
// answer other than kResultOk. The caller releases it.
template <typename Interface>
Interface* ask (FUnknown* object, const TUID iid)
{
    void* result = nullptr;
    if (object != nullptr && object->queryInterface (iid, &result) == kResultOk)
        return static_cast<Interface*> (result);
    return nullptr;
}

// Clearing after release makes a second call do nothing, so shutDown after releaseController
// releases nothing twice.
template <typename Interface>
void releaseAndClear (Interface*& object)
{
    if (object != nullptr)
        object->release();
    object = nullptr;
}
} // namespace

// Safe after an earlier shutDown or a failed start, as every part is tested or was cleared.
LockingHost::~LockingHost() { shutDown(); }

bool LockingHost::start (std::shared_ptr<Vst3Module> moduleIn, const Setup& setup, std::string& error)
{
    module = std::move (moduleIn);
    component = static_cast<Vst::IComponent*> (module->create (kVstAudioEffectClass, Vst::IComponent_iid));
    controller =
        static_cast<Vst::IEditController*> (module->create (kVstComponentControllerClass, Vst::IEditController_iid));
    // A failed start leaves the parts already obtained in their members, for shutDown to release.
    if (component == nullptr || controller == nullptr)
    {
        error = "the factory made no component or no controller";
        return false;
    }

    audioProcessor = ask<Vst::IAudioProcessor> (component, Vst::IAudioProcessor_iid);
    componentPoint = ask<Vst::IConnectionPoint> (component, Vst::IConnectionPoint_iid);
    controllerPoint = ask<Vst::IConnectionPoint> (controller, Vst::IConnectionPoint_iid);
    if (audioProcessor == nullptr || componentPoint == nullptr || controllerPoint == nullptr)
    {
        error = "the component is no audio processor, or a part has no connection point";
        return false;
    }

    // The component's calls without the lock, the controller's under it.
    auto* self = static_cast<Vst::IHostApplication*> (this);
    if (component->initialize (self) != kResultOk)
    {
        error = "the component's initialize failed";
        return false;
    }
    // The component's side is connected before the controller is initialised, and the controller's
    // side only after, under the lock.
    componentPoint->connect (controllerPoint);
    {
        // A Scope that failed to take the lock converts to false, and start then fails without
        // calling initialize. CallIntoPlugin tags any restart arriving from another thread
        // meanwhile with this call.
        const HostLock::Scope lock (hostLock, "the controller's start (initialize, connect, setComponentHandler)");
        const CallIntoPlugin call (*this, "the controller's start");
        if (! lock || controller->initialize (self) != kResultOk)
        {
            error = "the controller's initialize failed";
            return false;
        }

        controllerPoint->connect (componentPoint);
        controller->setComponentHandler (static_cast<Vst::IComponentHandler*> (this));

        // A parameter whose info is refused is skipped, so infos can be shorter than the count. If
        // several are flagged, the last one flagged wins.
        for (int32 i = 0; i < controller->getParameterCount(); ++i)
        {
            Vst::ParameterInfo info {};
            if (controller->getParameterInfo (i, info) != kResultOk)
                continue;
            infos.push_back (info);
            if ((info.flags & Vst::ParameterInfo::kIsProgramChange) != 0)
                programId = info.id;
            if ((info.flags & Vst::ParameterInfo::kIsBypass) != 0)
                bypassId = info.id;
        }
        // Only the first program list is taken. The reference that ask added is released at once.
        if (auto* units = ask<Vst::IUnitInfo> (controller, Vst::IUnitInfo_iid))
        {
            Vst::ProgramListInfo list {};
            if (units->getProgramListCount() > 0 && units->getProgramListInfo (0, list) == kResultOk)
                programListId = list.id;
            units->release();
        }
        // Still under the start's lock, fills values for every id in infos.
        readAllValues();
    }

    // Any channel count other than 1 gives stereo, so both 2 and 6 give stereo.
    const auto arrangement = setup.channels == 1 ? Vst::SpeakerArr::kMono : Vst::SpeakerArr::kStereo;
    auto inputs = arrangement, outputs = arrangement;
    // Only kResultTrue is accepted here.
    if (audioProcessor->setBusArrangements (&inputs, 1, &outputs, 1) != kResultTrue)
    {
        error = "the processor refused the bus arrangement";
        return false;
    }

    component->activateBus (Vst::kAudio, Vst::kInput, 0, true);
    component->activateBus (Vst::kAudio, Vst::kOutput, 0, true);

    // Real-time processing with 32-bit float samples, at the setup's block size and rate.
    Vst::ProcessSetup processSetup { Vst::kRealtime, Vst::kSample32, setup.maxBlock, setup.sampleRate };
    if (audioProcessor->setupProcessing (processSetup) != kResultOk || component->setActive (true) != kResultOk)
    {
        error = "setupProcessing or setActive failed";
        return false;
    }
    // Set only once both calls succeed, so shutDown deactivates only what was activated.
    active = true;
    audioProcessor->setProcessing (true);
    // The first 256 queued changes need no reallocation, and the clear in runBlock keeps that
    // capacity.
    nextBlockChanges.reserve (256);
    return true;
}

void LockingHost::shutDown()
{
    // Processing stops before deactivation, the reverse of start.
    if (active)
    {
        audioProcessor->setProcessing (false);
        component->setActive (false);
        active = false;
    }

    // The controller goes first, so the component is the last part terminated.
    releaseController();

    releaseAndClear (componentPoint);
    releaseAndClear (audioProcessor);
    if (component != nullptr)
        component->terminate();
    releaseAndClear (component);
}

void LockingHost::releaseController()
{
    // The component's side without the lock, as it is no controller call:
    // JUCE's client waits for its message thread there, which may itself be
    // waiting for the lock in a call back.
    if (componentPoint != nullptr && controllerPoint != nullptr)
        componentPoint->disconnect (controllerPoint);

    // Teardown goes on whether or not the lock was taken.
    const HostLock::Scope lock (hostLock, "the controller's removal (disconnect, terminate, release)");
    const CallIntoPlugin call (*this, "the controller's removal");
    if (controllerPoint != nullptr && componentPoint != nullptr)
        controllerPoint->disconnect (componentPoint);
    releaseAndClear (controllerPoint);

    if (controller != nullptr)
    {
        // The handler is cleared before terminate, so the controller is told to drop its handler
        // before it terminates.
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }
    releaseAndClear (controller);
    // From here on, every callback from the plug-in counts as late in acceptCall.
    released = true;
}

// A linear search over the parameters read at the start.
std::optional<Vst::ParameterInfo> LockingHost::parameterInfo (Vst::ParamID id) const
{
    for (const auto& info : infos)
        if (info.id == id)
            return info;
    return std::nullopt;
}

IPlugView* LockingHost::createView (FIDString name)
{
    const HostLock::Scope lock (hostLock, "createView");
    const CallIntoPlugin call (*this, "createView");
    if (! lock || controller == nullptr)
        return nullptr;
    return controller->createView (name);
}

bool LockingHost::setParameter (Vst::ParamID id, double normalised)
{
    const HostLock::Scope lock (hostLock, "setParamNormalized");
    const CallIntoPlugin call (*this, "setParamNormalized");
    if (! lock || controller == nullptr)
        return false;

    // The host's copy and the queue take the value whatever the controller answers; only the
    // return reflects its answer.
    const auto result = controller->setParamNormalized (id, normalised);
    values[id] = normalised;
    queueForNextBlock (id, normalised);
    return result == kResultOk;
}

bool LockingHost::handToController (Vst::ParamID id, double normalised)
{
    const HostLock::Scope lock (hostLock, "setParamNormalized");
    const CallIntoPlugin call (*this, "setParamNormalized");
    if (! lock || controller == nullptr)
        return false;

    return controller->setParamNormalized (id, normalised) == kResultOk;
}

// A copy taken under the lock. When the lock is not taken the map is empty, which looks the same
// as holding no values.
std::map<Vst::ParamID, double> LockingHost::held()
{
    const HostLock::Scope lock (hostLock, "reading the host's own values");
    if (! lock)
        return {};
    return values;
}

std::optional<double> LockingHost::controllerValue (Vst::ParamID id)
{
    const HostLock::Scope lock (hostLock, "getParamNormalized");
    const CallIntoPlugin call (*this, "getParamNormalized");
    if (! lock || controller == nullptr)
        return std::nullopt;
    return controller->getParamNormalized (id);
}

// Empty both on failure and for a state of zero bytes.
std::vector<char> LockingHost::componentState()
{
    ByteStream stream;
    const HostLock::Scope lock (hostLock, "the component's getState");
    const CallIntoPlugin call (*this, "the component's getState");
    if (! lock || component == nullptr || component->getState (&stream) != kResultOk)
        return {};
    return stream.bytes();
}

tresult LockingHost::loadComponentState (IBStream& stream)
{
    const HostLock::Scope lock (hostLock, "the component's setState");
    const CallIntoPlugin call (*this, "the component's setState");
    if (! lock || component == nullptr)
        return kResultFalse;
    return component->setState (&stream);
}

tresult LockingHost::loadControllerState (IBStream& stream, bool asComponentState)
{
    const HostLock::Scope lock (hostLock, asComponentState ? "setComponentState" : "the controller's setState");
    const CallIntoPlugin call (*this, asComponentState ? "setComponentState" : "the controller's setState");
    if (! lock || controller == nullptr)
        return kResultFalse;
    return asComponentState ? controller->setComponentState (&stream) : controller->setState (&stream);
}

std::vector<char> LockingHost::controllerState()
{
    ByteStream stream;
    const HostLock::Scope lock (hostLock, "the controller's getState");
    const CallIntoPlugin call (*this, "the controller's getState");
    if (! lock || controller == nullptr || controller->getState (&stream) != kResultOk)
        return {};
    return stream.bytes();
}

bool LockingHost::restoreState (const std::vector<char>& state)
{
    // Two streams over the same bytes, so each part reads from the start.
    ByteStream forComponent (state), forController (state);
    const HostLock::Scope lock (hostLock, "the state restore (setState, setComponentState)");
    const CallIntoPlugin call (*this, "the state restore");
    if (! lock || component == nullptr || controller == nullptr)
        return false;

    // A refusal by the component does not stop the controller's call.
    const auto restored = component->setState (&forComponent) == kResultOk;
    const auto controllerAnswer = controller->setComponentState (&forController);
    // The component's kResultOk with the controller's kNotImplemented gives true; the controller's
    // kResultFalse gives false.
    return restored && (controllerAnswer == kResultOk || controllerAnswer == kNotImplemented);
}

tresult LockingHost::runBlock (ProcessBlock& block, int32 numSamples, const Transport& transport,
                               const std::function<void (ParameterChanges&)>& addChanges, ProcessWatch* watch)
{
    block.beginBlock();
    {
        // Queued changes go in at sample offset 0. When the lock is not taken they stay queued for
        // a later block.
        const HostLock::Scope lock (hostLock, "taking the queued changes into a block");
        if (lock)
        {
            for (const auto& [id, value] : nextBlockChanges)
                block.input().add (id, 0, value);
            nextBlockChanges.clear();
        }
    }
    // Added after the queued changes, so for the same id the caller's points follow the host's.
    if (addChanges)
        addChanges (block.input());

    auto& data = block.prepare (numSamples, transport);
    if (watch != nullptr)
        watch->enter();
    const auto result = audioProcessor->process (data);
    if (watch != nullptr)
        watch->exit();

    auto& output = block.output();
    // Only the last point of each output queue reaches the controller: points 0.2, 0.5 and 0.9
    // hand on 0.9. An empty queue asks for point -1, which fails, so it is skipped. The lock is
    // taken once per parameter, not across the loop.
    for (int32 i = 0; handsOnOutputChanges && i < output.getParameterCount(); ++i)
    {
        auto* queue = output.getParameterData (i);
        int32 offset = 0;
        Vst::ParamValue value = 0;
        if (queue == nullptr || queue->getPoint (queue->getPointCount() - 1, offset, value) != kResultTrue)
            continue;

        const HostLock::Scope lock (hostLock, "setParamNormalized (the processor's output change)");
        const CallIntoPlugin call (*this, "setParamNormalized (the processor's output change)");
        if (lock && controller != nullptr)
        {
            controller->setParamNormalized (queue->getParameterId(), value);
            values[queue->getParameterId()] = value;
        }
    }
    return result;
}

LockingHost::CallIntoPlugin::CallIntoPlugin (LockingHost& hostIn, const char* what) : host (hostIn)
{
    // Every caller passes a string literal, so the stored pointer stays valid for the record.
    host.latestCall.store (what);
    // A count, not a flag, so nested calls keep the mark until the outer one ends.
    ++host.callsIntoPlugin;
}

LockingHost::CallIntoPlugin::~CallIntoPlugin() { --host.callsIntoPlugin; }

std::vector<LockingHost::RestartArrival> LockingHost::restartArrivals() const
{
    const std::scoped_lock guard (recordMutex);
    return arrivals;
}

std::vector<LockingHost::DirtyArrival> LockingHost::dirtyArrivals() const
{
    const std::scoped_lock guard (recordMutex);
    return dirtyMarks;
}

int LockingHost::restarts() const
{
    const std::scoped_lock guard (recordMutex);
    return restartCount;
}

int LockingHost::restartFlags() const
{
    const std::scoped_lock guard (recordMutex);
    return allRestartFlags;
}

bool LockingHost::waitUntil (const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    for (;;)
    {
        // The event count is taken before the condition is checked. An event that lands between
        // the check and the wait then ends the wait at once instead of being missed.
        long seen = 0;
        {
            const std::scoped_lock guard (recordMutex);
            seen = events;
        }
        if (condition())
            return true;
        // The condition is tried before the timeout, so a condition already true at the deadline
        // still returns true.
        if (std::chrono::steady_clock::now() >= end)
            return false;

        // Wakes on the plug-in's next call to the host, and looks again
        // every few milliseconds for what the host itself changes.
        std::unique_lock guard (recordMutex);
        eventSignal.wait_for (guard, std::chrono::milliseconds (10), [&] { return events != seen; });
    }
}

std::vector<std::string> LockingHost::callsFromPlugin() const
{
    const std::scoped_lock guard (recordMutex);
    return calls;
}

std::vector<LockingHost::ProgramListChange> LockingHost::programListChanges() const
{
    const std::scoped_lock guard (recordMutex);
    return listChanges;
}

bool LockingHost::wasAskedFor (const std::string& interfaceName) const
{
    const std::scoped_lock guard (recordMutex);
    for (const auto& name : askedFor)
        if (name == interfaceName)
            return true;
    return false;
}

tresult LockingHost::queryInterface (const TUID wanted, void** object)
{
    // Each positive answer logs the interface's name and adds a reference. FUnknown is answered as
    // IHostApplication.
    const auto answer = [&] (void* pointer, const char* name)
    {
        {
            const std::scoped_lock guard (recordMutex);
            askedFor.emplace_back (name);
        }
        addRef();
        *object = pointer;
        return kResultOk;
    };

    if (sameIid (wanted, FUnknown_iid) || sameIid (wanted, Vst::IHostApplication_iid))
        return answer (static_cast<Vst::IHostApplication*> (this), "IHostApplication");
    if (sameIid (wanted, Vst::IComponentHandler_iid))
        return answer (static_cast<Vst::IComponentHandler*> (this), "IComponentHandler");
    if (sameIid (wanted, Vst::IComponentHandler2_iid))
        return answer (static_cast<Vst::IComponentHandler2*> (this), "IComponentHandler2");
    if (sameIid (wanted, Vst::IUnitHandler_iid))
        return answer (static_cast<Vst::IUnitHandler*> (this), "IUnitHandler");

    *object = nullptr;
    return kNoInterface;
}

// Only counted: reaching zero deletes nothing.
uint32 LockingHost::addRef() { return ++references; }
uint32 LockingHost::release() { return --references; }

tresult LockingHost::getName (Vst::String128 name)
{
    // 24 characters plus the terminating zero, 25 in all, copied into the 128 that String128
    // holds.
    const char text[] = "Ondrel locking test host";
    for (size_t i = 0; i < sizeof (text); ++i)
        name[i] = (Vst::TChar) text[i];
    return kResultOk;
}

tresult LockingHost::createInstance (TUID, TUID, void** object)
{
    // Component and controller talk directly; no messages are needed.
    *object = nullptr;
    return kNotImplemented;
}

// The call is logged even when it is turned away.
bool LockingHost::acceptCall (const char* what, bool calledAfterRelease, bool locked)
{
    {
        const std::scoped_lock guard (recordMutex);
        calls.emplace_back (what);
    }
    if (calledAfterRelease)
        hostLock.recordFailure (std::string (what) + " was called after the host had released the plug-in");

    // A call made before the host let the plug-in go but let in only after
    // it is ignored, as the plug-in is gone.
    return locked && ! calledAfterRelease && controller != nullptr;
}

void LockingHost::noteEvent()
{
    {
        const std::scoped_lock guard (recordMutex);
        ++events;
    }
    eventSignal.notify_all();
}

tresult LockingHost::answerCall (const char* what)
{
    // released is read before the lock is taken. A call that had already begun when the plug-in
    // was released is therefore not logged as late, and the null controller makes acceptCall turn
    // it away.
    const auto late = released.load();
    const HostLock::Scope lock (hostLock, what);
    const auto accepted = acceptCall (what, late, (bool) lock);
    noteEvent();
    return accepted ? kResultOk : kResultFalse;
}

tresult LockingHost::beginEdit (Vst::ParamID) { return answerCall ("beginEdit"); }

tresult LockingHost::performEdit (Vst::ParamID id, Vst::ParamValue value)
{
    const auto late = released.load();
    const HostLock::Scope lock (hostLock, "performEdit");
    const auto accepted = acceptCall ("performEdit", late, (bool) lock);
    if (accepted)
    {
        // The plug-in's own edit: the host holds it and plays it back to the
        // processor, as it does with automation it records.
        values[id] = value;
        // Written only when accepted, so values and the queue change only under hostLock.
        queueForNextBlock (id, value);
    }
    noteEvent();
    return accepted ? kResultOk : kResultFalse;
}

tresult LockingHost::endEdit (Vst::ParamID) { return answerCall ("endEdit"); }

tresult LockingHost::restartComponent (int32 flags)
{
    {
        // Recorded before the host lock is taken, so an arrival is logged even if the lock never
        // comes.
        const auto underWay = callsIntoPlugin.load() > 0;
        const std::scoped_lock guard (recordMutex);
        arrivals.push_back (
            { std::chrono::steady_clock::now(), flags, std::this_thread::get_id(), underWay ? latestCall.load() : "" });
    }
    const auto late = released.load();
    const HostLock::Scope lock (hostLock, "restartComponent");
    const auto accepted = acceptCall ("restartComponent", late, (bool) lock);
    if (accepted)
    {
        if ((flags & Vst::kParamValuesChanged) != 0)
            readAllValues();

        const std::scoped_lock guard (recordMutex);
        ++restartCount;
        // Flags are combined: restarts with 1 and then 4 leave 5.
        allRestartFlags |= flags;
    }
    noteEvent();
    return accepted ? kResultOk : kResultFalse;
}

tresult LockingHost::setDirty (TBool state)
{
    {
        const auto underWay = callsIntoPlugin.load() > 0;
        const std::scoped_lock guard (recordMutex);
        dirtyMarks.push_back ({ state != 0, std::this_thread::get_id(), underWay ? latestCall.load() : "" });
    }
    return answerCall ("setDirty");
}

// Refused without being logged and without waking waitUntil.
tresult LockingHost::requestOpenEditor (FIDString) { return kResultFalse; }

tresult LockingHost::startGroupEdit() { return answerCall ("startGroupEdit"); }

tresult LockingHost::finishGroupEdit() { return answerCall ("finishGroupEdit"); }

tresult LockingHost::notifyUnitSelection (Vst::UnitID) { return answerCall ("notifyUnitSelection"); }

tresult LockingHost::notifyProgramListChange (Vst::ProgramListID listId, int32 programIndex)
{
    const auto late = released.load();
    const HostLock::Scope lock (hostLock, "notifyProgramListChange");
    const auto accepted = acceptCall ("notifyProgramListChange", late, (bool) lock);
    if (accepted)
    {
        const std::scoped_lock guard (recordMutex);
        listChanges.push_back ({ listId, programIndex });
    }
    noteEvent();
    return accepted ? kResultOk : kResultFalse;
}

// Reads only the ids in infos; other entries in values keep what they had.
void LockingHost::readAllValues()
{
    if (controller == nullptr)
        return;
    for (const auto& info : infos)
        values[info.id] = controller->getParamNormalized (info.id);
}

// Takes no lock itself; each caller holds hostLock.
void LockingHost::queueForNextBlock (Vst::ParamID id, double value) { nextBlockChanges.emplace_back (id, value); }
} // namespace rawhost
