/*
 * Owns the objects of one scene and runs their components through start, update, tasks and removal
 * as the frame loop calls each phase. Components are reached through a flat list, live, in order
 * of registration, while objects own them. Removal has two stages: marking hides an object from
 * searches and stops its tasks at once, and the flush at the end of the frame runs the last
 * callbacks and frees it. Building a tree works the other way round, with objects held in a
 * constructing state until the whole tree is ready to wake.
 */
#include "engine/core/Scene.hpp"

#include "engine/core/Component.hpp"
#include "engine/core/ComponentRegistry.hpp"
#include "engine/core/FieldCopy.hpp"
#include "engine/core/GuardedCall.hpp"

#include <algorithm>
#include <exception>

namespace engine {

namespace {

// Lists a parent before its children; Clone relies on this order to find the copied parent of each
// object.
void CollectSubtree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.GetTransform().Children()) {
        CollectSubtree(child->Object(), out);
    }
}

} // namespace

Scene::Scene(EngineContext& ctx, std::string sceneName) : context(&ctx), name(std::move(sceneName)) {}

// Marking everything and flushing first lets OnDisable and OnDestroy run while the objects,
// scheduler and systems still exist.
Scene::~Scene() {
    destroying = true;
    scheduler.Clear();
    for (auto& o : objects) {
        if (!o->removed) {
            MarkRemoved(*o);
        }
    }
    FlushRemovals();
    objects.clear();
    systemOrder.clear();
    systems.clear();
}

GameObject& Scene::CreateObject(std::string objectName, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& o = *objects.back();
    if (parent) {
        // The new object's local pose is kept, so it starts at the parent's origin, not at the
        // world origin.
        o.GetTransform().SetParent(&parent->GetTransform(), false);
    }
    return o;
}

GameObject& Scene::CreateObjectDeferred(std::string objectName, GameObject* parent) {
    objects.push_back(std::make_unique<GameObject>(*this, std::move(objectName)));
    GameObject& o = *objects.back();
    // Set before parenting, so the hierarchy change wakes nothing, and components added later wait
    // for FinishConstruction.
    o.constructing = true;
    if (parent) {
        o.GetTransform().SetParent(&parent->GetTransform(), false);
    }
    return o;
}

void Scene::FinishConstruction(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    // All flags are cleared before the first callback, because PropagateActivity turns back at an
    // object still under construction and would leave its subtree asleep.
    for (GameObject* o : tree) {
        o->constructing = false;
    }
    WakeSubtree(root);
}

void Scene::WakeSubtree(GameObject& root) {
    root.PropagateActivity();
}

void Scene::Adopt(Component& c) {
    // The position in this list sets the order of Start, Update and FixedUpdate.
    live.push_back(&c);
    ++componentsVersion; // searches by type cached before it must see it
}

void Scene::Remove(GameObject& object, double delay) {
    if (object.removed) {
        return;
    }
    // The owning scene must do the marking, since it holds the object and the scheduler with its
    // tasks.
    if (&object.GetScene() != this) {
        object.GetScene().Remove(object, delay);
        return;
    }
    if (delay > 0) {
        // Stored by id, because the object may be freed before the time comes. The due time is on
        // the scaled clock, so a time scale of zero holds the removal back.
        delayedRemovals.emplace_back(object.Id(), context->time.time + delay);
        return;
    }
    MarkRemoved(object);
}

// Runs no component callbacks and frees no objects, so references to the object stay usable until
// FlushRemovals. Children are marked with their parent.
void Scene::MarkRemoved(GameObject& object) {
    std::vector<GameObject*> tree;
    CollectSubtree(object, tree);
    for (GameObject* o : tree) {
        o->removed = true;
        for (auto& c : o->components) {
            scheduler.StopAll(c.get());
            scheduler.CancelInvokes(c.get());
        }
    }
    pendingRemovals = true;
}

void Scene::FlushRemovals() {
    // OnDestroy may remove more objects; repeat until nothing new is marked.
    while (pendingRemovals) {
        // Cleared before the callbacks, so a removal made inside one sets it again and brings
        // another pass.
        pendingRemovals = false;
        // A fixed list for this pass: objects marked by the callbacks below are not in it and wait
        // for the next pass.
        std::vector<GameObject*> doomed;
        for (auto& o : objects) {
            if (o->removed) {
                doomed.push_back(o.get());
            }
        }
        for (GameObject* o : doomed) {
            // Indexed, because a callback may add components and so reallocate the vector.
            for (std::size_t i = 0; i < o->components.size(); ++i) {
                Component& c = *o->components[i];
                if (c.removed) {
                    continue;
                }
                if (c.enableNotified) {
                    c.enableNotified = false;
                    GuardedCall(context->log, c, "OnDisable", [&] { c.OnDisable(); });
                }
                // A component that never had Awake gets no OnDestroy, which keeps the two paired.
                if (c.awoken) {
                    GuardedCall(context->log, c, "OnDestroy", [&] { c.OnDestroy(); });
                }
                c.removed = true;
                // Repeated after MarkRemoved because OnDisable or OnDestroy may have started new
                // tasks, which would otherwise outlive the component.
                scheduler.StopAll(&c);
                scheduler.CancelInvokes(&c);
            }
        }
        for (GameObject* o : doomed) {
            Transform* p = o->GetTransform().Parent();
            // Only the top of a doomed subtree has a surviving parent; detaching it keeps that
            // parent from listing a freed child.
            if (p && !p->Object().removed) {
                o->GetTransform().SetParent(nullptr, false);
            }
        }
        // Must precede the erasing of objects, which frees the components these raw pointers refer
        // to.
        std::erase_if(live, [](Component* c) { return c->removed; });
        ++componentsVersion;
        std::erase_if(objects, [&](const std::unique_ptr<GameObject>& o) {
            // The flag alone is not enough. If A's OnDestroy removes B, B is flagged but has had
            // no callbacks yet, so it stays until the next pass.
            return o->removed && std::find(doomed.begin(), doomed.end(), o.get()) != doomed.end();
        });
    }
}

// Builds the copy in passes: objects first, then components, then fields, then waking. The copies
// belong to this scene, and an original already marked for removal gives null.
GameObject* Scene::Clone(GameObject& original, std::optional<Vec3> position, std::optional<Quat> rotation,
                         GameObject* parent) {
    if (original.removed) {
        return nullptr;
    }
    std::vector<GameObject*> tree;
    CollectSubtree(original, tree);
    FieldCopy::Remap remap;
    std::vector<std::pair<Component*, Component*>> pairs;
    for (GameObject* src : tree) {
        GameObject* srcParent = src->Parent();
        // Below the root, the parent was copied earlier in the loop, so at() finds it.
        GameObject* copyParent = src == &original ? parent : remap.at(srcParent);
        GameObject& copy =
            CreateObjectDeferred(src == &original ? src->Name() + "(Clone)" : src->Name(), copyParent);
        copy.tag = src->tag;
        copy.layer = src->layer;
        // Written directly instead of through SetActive, as nothing is to be notified yet.
        copy.activeSelf = src->activeSelf;
        Transform& t = copy.GetTransform();
        t.SetLocalPosition(src->GetTransform().LocalPosition());
        t.SetLocalRotation(src->GetTransform().LocalRotation());
        t.SetLocalScale(src->GetTransform().LocalScale());
        if (src == &original) {
            // The root's pose is set in world space, so without arguments the copy appears where
            // the original stands even under a different parent. Its scale stays local.
            t.SetPosition(position.value_or(original.GetTransform().Position()));
            t.SetRotation(rotation.value_or(original.GetTransform().Rotation()));
        }
        remap[src] = &copy;
    }
    for (GameObject* src : tree) {
        GameObject* copy = remap.at(src);
        for (auto& c : src->components) {
            if (c->removed) {
                continue;
            }
            std::unique_ptr<Component> fresh =
                context->registry ? context->registry->Create(c->TypeName()) : nullptr;
            if (!fresh) {
                context->log.Warning("cannot copy component " + std::string(c->TypeName()) + " of '" +
                                     src->Name() + "': not registered");
                continue;
            }
            // The object is still constructing, so this registers the component without waking it.
            Component* made = copy->AddComponent(std::move(fresh));
            made->enabled = c->enabled;
            pairs.emplace_back(c.get(), made);
        }
    }
    // Waits until every object has its copy in remap; copying earlier would miss references to
    // objects later in the tree.
    for (auto& [from, to] : pairs) {
        FieldCopy::Copy(*from, *to, remap);
    }
    GameObject* root = remap.at(&original);
    // Awake and OnEnable run in here, with the copied fields already in place.
    FinishConstruction(*root);
    return root;
}

// The first match in object order wins. The fallback scene is asked only when this one has none.
GameObject* Scene::Find(std::string_view objectName, bool includeInactive) const {
    for (const auto& o : objects) {
        if (!o->removed && o->name == objectName && (includeInactive || o->ActiveInHierarchy())) {
            return o.get();
        }
    }
    return fallback ? fallback->Find(objectName, includeInactive) : nullptr;
}

GameObject* Scene::FindWithTag(std::string_view tag) const {
    for (const auto& o : objects) {
        if (!o->removed && o->tag == tag && o->ActiveInHierarchy()) {
            return o.get();
        }
    }
    return fallback ? fallback->FindWithTag(tag) : nullptr;
}

// Unlike the single searches, this does not consult the fallback scene.
std::vector<GameObject*> Scene::FindAllWithTag(std::string_view tag) const {
    std::vector<GameObject*> out;
    for (const auto& o : objects) {
        if (!o->removed && o->tag == tag && o->ActiveInHierarchy()) {
            out.push_back(o.get());
        }
    }
    return out;
}

// Finds inactive objects too, but not marked ones.
GameObject* Scene::FindById(std::uint64_t id) const {
    for (const auto& o : objects) {
        if (o->id == id && !o->removed) {
            return o.get();
        }
    }
    return nullptr;
}

void Scene::MoveRootTo(GameObject& root, Scene& target) {
    // An object with a parent is left where it is, since moving it alone would split a tree across
    // two scenes.
    if (&target == this || root.Parent()) {
        return;
    }
    std::vector<GameObject*> tree;
    CollectSubtree(root, tree);
    for (GameObject* o : tree) {
        auto it = std::find_if(objects.begin(), objects.end(), [o](const auto& p) { return p.get() == o; });
        if (it == objects.end()) {
            continue;
        }
        for (auto& c : o->components) {
            // Sequences stay with the scheduler that runs them; moving stops them.
            scheduler.StopAll(c.get());
            scheduler.CancelInvokes(c.get());
            std::erase(live, c.get());
            target.live.push_back(c.get());
            ++componentsVersion;
            // Both versions change, so cached type searches in either scene are renewed.
            ++target.componentsVersion;
        }
        // Takes effect at once, so a step loop already running in the old scene skips the object's
        // components.
        o->scene = &target;
        target.objects.push_back(std::move(*it));
        objects.erase(it);
    }
}

void Scene::FixedStep() {
    Time& t = context->time;
    t.inFixedStep = true;
    // A copy, because callbacks may change live; components added during the step wait for the
    // next one.
    std::vector<Component*> snapshot = live;
    for (Component* c : snapshot) {
        // Tested just before each call, as an earlier callback may have disabled, removed or moved
        // this component. Since fixed steps precede Start in a frame, the first FixedUpdate comes
        // no earlier than the frame after Start.
        if ((c->steps & Component::FixedUpdateStep) && c->started && !c->removed && c->enabled &&
            !c->owner->removed && &c->owner->GetScene() == this && c->owner->ActiveInHierarchy()) {
            GuardedCall(context->log, *c, "FixedUpdate", [c] { c->FixedUpdate(); });
        }
    }
    for (SceneSystem* s : systemOrder) {
        s->FixedStep();
    }
    t.inFixedStep = false;
}

void Scene::StartAndUpdate() {
    // Walk a copy: a component may move its object to another scene (kept across scene changes)
    // from inside its Start, which takes it out of `live` while the loop runs. Components are only
    // freed at the end of the frame, so the copied pointers stay good.
    std::vector<Component*> snapshot = live;
    auto here = [this](const Component* c) { return &c->owner->GetScene() == this; };
    for (Component* c : snapshot) {
        if (!c->started && c->awoken && !c->removed && c->enabled && !c->owner->removed && here(c) &&
            c->owner->ActiveInHierarchy()) {
            // Set before the call, so a Start that throws is logged once and not repeated each
            // frame.
            c->started = true;
            GuardedCall(context->log, *c, "Start", [c] { c->Start(); });
        }
    }
    // A second loop, so every Start due this frame has run before the first Update, and a
    // component started above is updated in the same frame.
    for (Component* c : snapshot) {
        if ((c->steps & Component::UpdateStep) && c->started && !c->removed && c->enabled &&
            !c->owner->removed && here(c) && c->owner->ActiveInHierarchy()) {
            GuardedCall(context->log, *c, "Update", [c] { c->Update(); });
        }
    }
}

void Scene::TickTasks() {
    const Time& t = context->time;
    if (!delayedRemovals.empty()) {
        // The due entries are read from a copy, because they are erased from the list before any
        // object is marked.
        auto due = delayedRemovals;
        std::erase_if(delayedRemovals, [&](const auto& r) { return r.second <= t.time + 1e-7; });
        for (const auto& [id, when] : due) {
            // The tolerance absorbs rounding: a delay of 0.5 set at time 2 falls due once the
            // clock reaches about 2.5.
            if (when <= t.time + 1e-7) {
                // Null when the object has already been marked or freed, in which case the entry
                // simply lapses.
                if (GameObject* o = FindById(id)) {
                    MarkRemoved(*o);
                }
            }
        }
    }
    // Follows the delayed removals, so tasks of an object that expires this frame do not run
    // again.
    scheduler.Tick(t.time, t.frameCount);
    ReportTaskErrors();
}

void Scene::LateUpdate() {
    for (SceneSystem* s : systemOrder) {
        s->LateUpdate();
    }
}

void Scene::EndOfFrame() {
    const Time& t = context->time;
    scheduler.EndOfFrame(t.time, t.frameCount);
    ReportTaskErrors();
    // Comes last, so pointers to objects marked during the frame hold through all its phases,
    // drawing included.
    FlushRemovals();
}

void Scene::ReportTaskErrors() {
    for (auto& e : scheduler.TakeErrors()) {
        context->log.Error(e);
    }
}

} // namespace engine
