/*
 * Carries out a component's requests by passing them along from its owner to the scene, and from
 * there to the context and the task scheduler. The owner is followed without a null test, so these
 * calls cannot be used in a component's constructor, where it is still null. Sequences and delayed
 * calls are handed over with this component's pointer, which StopAllSequences and CancelInvoke
 * pass again to pick out its own.
 */
#include "engine/core/Component.hpp"

#include "engine/core/Scene.hpp"

namespace engine {

Transform& Component::GetTransform() const {
    return owner->GetTransform();
}
Scene& Component::GetScene() const {
    return owner->GetScene();
}
EngineContext& Component::Context() const {
    return owner->GetScene().Context();
}
const Time& Component::GetTime() const {
    return Context().time;
}

void Component::SetEnabled(bool value) {
    if (enabled == value) {
        return;
    }
    enabled = value;
    // While the object's constructing flag is set, only the value is stored and the object is not
    // notified.
    if (!owner->constructing) {
        owner->NotifyComponent(*this);
    }
}

bool Component::IsActiveAndEnabled() const {
    return enabled && !removed && owner->ActiveInHierarchy();
}

// A disabled component can still start a sequence: removal and the object's activity are tested,
// its own enabled flag is not. An id of 0 means nothing was started.
SequenceId Component::StartSequence(Task task) {
    if (removed || owner->Removed() || !owner->ActiveInHierarchy()) {
        Context().log.Debug(std::string("sequence not started on inactive object ") + owner->Name());
        return 0;
    }
    const Time& t = Context().time;
    return GetScene().Tasks().Start(this, std::move(task), t.time, t.frameCount);
}

void Component::StopSequence(SequenceId id) {
    GetScene().Tasks().Stop(id);
}
void Component::StopAllSequences() {
    GetScene().Tasks().StopAll(this);
}
bool Component::SequenceRunning(SequenceId id) const {
    return GetScene().Tasks().Running(id);
}

// Unlike StartSequence, this accepts an inactive object; a removed one drops the call without a
// log line.
void Component::Invoke(std::string name, double delay, std::function<void()> call) {
    if (removed || owner->Removed()) {
        return;
    }
    GetScene().Tasks().Invoke(this, std::move(name), delay, std::move(call), Context().time.time);
}

void Component::CancelInvoke(std::string_view name) {
    GetScene().Tasks().CancelInvoke(this, name);
}
bool Component::IsInvoking(std::string_view name) const {
    return GetScene().Tasks().IsInvoking(this, name);
}

GameObject* Component::Instantiate(const TemplateRef& source) {
    if (!Context().factory || source.Empty()) {
        Context().log.Warning("no template to copy: '" + source.name + "'");
        return nullptr;
    }
    return Context().factory->InstantiateTemplate(GetScene(), source.name);
}

// The placement is set only once the copy is built, so code that runs during the build does not
// see it yet. A failed copy is passed on as null.
GameObject* Component::Instantiate(const TemplateRef& source, Vec3 position, Quat rotation) {
    GameObject* o = Instantiate(source);
    if (o) {
        o->GetTransform().SetPosition(position);
        o->GetTransform().SetRotation(rotation);
    }
    return o;
}

GameObject* Component::Instantiate(GameObject& original) {
    return GetScene().Clone(original);
}

GameObject* Component::Instantiate(GameObject& original, Vec3 position, Quat rotation) {
    return GetScene().Clone(original, position, rotation);
}

// The method list is filled afresh on each call.
bool Component::CallMethod(std::string_view name, const MethodArg& arg) {
    MethodList list;
    Methods(list);
    const MethodList::Call* call = list.Find(name);
    if (!call) {
        return false;
    }
    (*call)(arg);
    return true;
}

void Component::Remove(GameObject& object, double delay) {
    object.GetScene().Remove(object, delay);
}

} // namespace engine
