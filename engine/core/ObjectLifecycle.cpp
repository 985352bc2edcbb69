#include "engine/core/ObjectLifecycle.h"

#include <algorithm>
#include <array>
#include <typeinfo>

#include "engine/core/Assert.h"
#include "engine/core/Behaviour.h"
#include "engine/core/Debug.h"
#include "engine/core/FrameScheduler.h"
#include "engine/core/Guarded.h"
#include "engine/core/Routines.h"
#include "engine/core/SceneLoader.h"
#include "engine/core/detail/CoreAccess.h"

namespace engine {

namespace {
// Nothing derives from Transform, so its type record tells without a cast.
bool IsTransform(const Component& c) {
    return CoreAccess::HasObject(c) && &c.TypeInfo() == &ComponentRegistry::InfoFor<Transform>();
}
// GameObject is final, so one type comparison tells it from a component.
GameObject* AsGameObject(Object* object) {
    return typeid(*object) == typeid(GameObject) ? static_cast<GameObject*>(object) : nullptr;
}
// Live and not a transform (which goes only with its object).
bool Destroyable(Object* object) {
    if (!object || object->Handle()->target == nullptr) return false;
    if (AsGameObject(object)) return true;
    const auto* c = dynamic_cast<const Component*>(object);
    if (c && IsTransform(*c)) {
        Debug::LogError(
            "Destroying the Transform component is not permitted. Destroy the GameObject instead.", object);
        return false;
    }
    return true;
}

// An object's components as they are when a walk begins, held by Ref: a callback may add components,
// or destroy them and the object at once. Objects carry few, so they stay off the heap.
class ComponentRefs {
public:
    explicit ComponentRefs(const GameObject& g) : size_(g.AllComponents().size()) {
        if (size_ > local_.size()) heap_.resize(size_);
        Ref<Component>* out = size_ > local_.size() ? heap_.data() : local_.data();
        for (size_t i = 0; i < size_; ++i) out[i] = g.AllComponents()[i].get();
    }
    const Ref<Component>* begin() const { return size_ > local_.size() ? heap_.data() : local_.data(); }
    const Ref<Component>* end() const { return begin() + size_; }

private:
    size_t size_;
    std::array<Ref<Component>, 8> local_;
    std::vector<Ref<Component>> heap_;
};
}  // namespace

void CollectTree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (Transform* child : root.transform().Children()) CollectTree(child->gameObject(), out);
}

namespace {
void CollectIndexed(const GameObject& root, int parent, std::vector<std::pair<const GameObject*, int>>& out) {
    const int self = static_cast<int>(out.size());
    out.emplace_back(&root, parent);
    for (const Transform* child : root.transform().Children()) CollectIndexed(child->gameObject(), self, out);
}
}  // namespace

// ---- Creation and activation -----------------------------------------------------------------

bool ObjectLifecycle::IsDeferred(const GameObject& g) const {
    return g.GetScene() == &scenes_.Templates() || (scenes_.Building() && g.GetScene() == scenes_.Building());
}

GameObject* ObjectLifecycle::NewGameObject(const std::string& name, Transform* parent) {
    Scene* scene = parent ? parent->gameObject().GetScene() : scenes_.NewObjectScene();
    return NewObjectIn(*scene, name, parent);
}

GameObject* ObjectLifecycle::NewObjectIn(Scene& scene, const std::string& name, Transform* parent) {
    auto owned = CoreAccess::MakeGameObject(name);
    GameObject* g = owned.get();
    CoreAccess::Place(*g, &scene, NextCreationSeq());
    auto* t = new Transform();
    CoreAccess::Attach(*t, *g, ComponentRegistry::InfoFor<Transform>());
    CoreAccess::SetCreationSeq(*t, NextCreationSeq());
    CoreAccess::MarkAwoken(*t);
    CoreAccess::MarkStarted(*t);
    CoreAccess::SetTransform(*g, *t);
    // Room for the few components most objects get, so adding them does not grow the list each time.
    CoreAccess::ReserveComponents(*g, 4);
    CoreAccess::Adopt(*g, t);
    CoreAccess::AddObject(scene, std::move(owned));
    if (parent) {
        CoreAccess::AttachChild(*parent, *t);
        CoreAccess::Invalidate(*t);
        CoreAccess::SetActiveInHierarchy(*g, parent->gameObject().ActiveInHierarchy());
    }
    return g;
}

void ObjectLifecycle::ComponentAdded(Component& c) {
    CoreAccess::SetCreationSeq(c, NextCreationSeq());
    if (IsDeferred(c.gameObject())) return;
    const WalkScope walk(*this);
    AwakeComponent(c);
    if (c.IsActiveAndEnabled() && !c.IsMarkedForDestroy()) EnableComponent(c);
}

void ObjectLifecycle::AwakeComponent(Component& c) {
    if (!CoreAccess::MarkAwoken(c)) return;
    if (!IsTransform(c)) scheduler_.AddPendingStart(c);
    Guarded(&c, [&c] { c.Awake(); });
}

void ObjectLifecycle::EnableComponent(Component& c) {
    if (!CoreAccess::Awoken(c) || !CoreAccess::SetEnableNotified(c, true)) return;
    Guarded(&c, [&c] { c.OnEnable(); });
}

void ObjectLifecycle::DisableComponent(Component& c) {
    if (!CoreAccess::SetEnableNotified(c, false)) return;
    Guarded(&c, [&c] { c.OnDisable(); });
}

void ObjectLifecycle::ComponentEnabledChanged(Component& c, bool enabled) {
    if (!CoreAccess::Awoken(c) || c.Handle()->target == nullptr) return;
    if (enabled && c.gameObject().ActiveInHierarchy()) {
        if (IsBeingDestroyed(c) || IsBeingDestroyed(c.gameObject())) {
            Debug::LogWarning(
                "Component " + c.TypeName() + " is being destroyed: it cannot be enabled again.", &c);
            return;
        }
        EnableComponent(c);
    } else if (!enabled)
        DisableComponent(c);
}

void ObjectLifecycle::ObjectActiveChanged(GameObject& g, bool wasActive) {
    if (IsDeferred(g) || g.Handle()->target == nullptr) return;
    const bool now = g.ActiveInHierarchy();
    if (now == wasActive) return;
    // Refs: a callback may add components, or destroy them and the object at once.
    const Ref<GameObject> self(&g);
    const ComponentRefs comps(g);
    if (now) {
        if (IsBeingDestroyed(g)) {
            Debug::LogWarning("GameObject '" + g.name + "' is being destroyed: it cannot be activated again.",
                              &g);
            return;
        }
        for (const Ref<Component>& r : comps) {
            Component* c = r.Get();
            if (!c || !self) continue;
            if (!CoreAccess::Awoken(*c)) AwakeComponent(*c);
            if (r && c->Enabled() && g.ActiveInHierarchy()) EnableComponent(*c);
        }
    } else {
        for (const Ref<Component>& r : comps)
            if (Component* c = r.Get()) DisableComponent(*c);
        if (!routines_.Empty()) {
            // Only behaviours run routines: an object of plain components has none to stop.
            std::unordered_set<const Object*> owners;
            for (const Ref<Component>& r : comps)
                if (r && r->IsBehaviour()) owners.insert(r.Get());
            if (!owners.empty()) routines_.StopOwnedBy(owners);
        }
    }
}

void ObjectLifecycle::AwakeTree(GameObject& root) {
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    AwakeObjects(tree);
}

void ObjectLifecycle::AwakeObjects(const std::vector<GameObject*>& tree) {
    const WalkScope walk(*this);
    for (GameObject* g : tree) {
        if (!g->ActiveInHierarchy() || g->Handle()->target == nullptr) continue;
        for (const Ref<Component>& r : ComponentRefs(*g)) {
            if (Component* c = r.Get()) AwakeComponent(*c);
            if (Component* c = r.Get(); c && c->Enabled() && g->ActiveInHierarchy()) EnableComponent(*c);
        }
    }
}

void ObjectLifecycle::AwakeTrees(const std::vector<GameObject*>& roots) {
    const WalkScope walk(*this);
    const std::vector<Ref<GameObject>> refs(roots.begin(), roots.end());
    for (const Ref<GameObject>& root : refs)
        if (root) AwakeTree(*root);
}

void ObjectLifecycle::StopRoutinesOfTree(GameObject& root) {
    if (routines_.Empty()) return;
    std::vector<GameObject*> tree;
    CollectTree(root, tree);
    std::unordered_set<const Object*> owners;
    for (GameObject* g : tree)
        for (auto& c : g->AllComponents()) owners.insert(c.get());
    routines_.StopOwnedBy(owners);
}

// ---- Instantiate -----------------------------------------------------------------------------

GameObject* ObjectLifecycle::Instantiate(const GameObject& original, const Vector3* position,
                                         const Quaternion* rotation, Transform* parent,
                                         bool worldPositionStays) {
    std::unique_ptr<CopyLists> lists;
    if (spareCopyLists_.empty()) {
        lists = std::make_unique<CopyLists>();
    } else {
        lists = std::move(spareCopyLists_.back());
        spareCopyLists_.pop_back();
    }
    struct GiveBack {
        ObjectLifecycle& life;
        std::unique_ptr<CopyLists>& lists;
        ~GiveBack() {
            lists->source.clear();
            lists->made.clear();
            lists->remap.handles.clear();
            life.spareCopyLists_.push_back(std::move(lists));
        }
    } giveBack{*this, lists};
    auto& source = lists->source;
    auto& made = lists->made;
    CloneRemap& remap = lists->remap;

    CollectIndexed(original, -1, source);
    size_t objectCount = 0;
    for (const auto& [g, up] : source) objectCount += 1 + g->AllComponents().size();
    // A template is usually cold by the time it is copied: ask for all of its components at once
    // rather than meeting each miss in turn as the copy walks them.
    for (const auto& [g, up] : source)
        for (const auto& c : g->AllComponents()) __builtin_prefetch(c.get());
    for (const auto& [g, up] : source)
        for (const auto& c : g->AllComponents()) {
            const char* p = reinterpret_cast<const char*>(c.get());
            const size_t size = std::min<size_t>(c->TypeInfo().size, 512);
            for (size_t at = 64; at < size; at += 64) __builtin_prefetch(p + at);
        }
    Scene* scene = parent ? parent->gameObject().GetScene() : scenes_.NewObjectScene();

    // References into the tree go to the copies: the objects are made first and lend their own
    // handles; each component's handle is made before any copying, so a reference to a part not yet
    // copied lands on it too, and the copy takes it up as it is made.
    remap.handles.reserve(objectCount);
    made.reserve(source.size());
    for (const auto& [src, up] : source) {
        auto owned = CoreAccess::MakeGameObject(src == &original ? src->name + " (Clone)" : src->name);
        made.push_back(owned.get());
        remap.handles.emplace_back(src->Handle().get(), owned->Handle());
        for (auto& c : src->AllComponents())
            remap.handles.emplace_back(c->Handle().get(), HandlePtr::Make());
        CoreAccess::ReserveComponents(*owned, src->AllComponents().size());
        CoreAccess::AddObject(*scene, std::move(owned));
    }
    remap.Seal();

    CloneRemap::Active() = &remap;
    for (size_t i = 0; i < source.size(); ++i) {
        const auto [src, up] = source[i];
        GameObject* g = made[i];
        g->tag = src->tag;
        g->layer = src->layer;
        g->isStatic = src->isStatic;
        CoreAccess::SetActiveSelf(*g, src->ActiveSelf());
        CoreAccess::Place(*g, scene, NextCreationSeq());
        for (auto& sc : src->AllComponents()) {
            const ComponentTypeInfo& info = sc->TypeInfo();
            if (!info.clone) {
                Debug::LogWarning("Component " + info.name + " cannot be copied; the copy goes without it.",
                                  src);
                continue;
            }
            Component* c = info.clone(*sc);
            // The copy took its waiting handle as it was made, unless its own copy constructor
            // passed over the object's.
            if (const HandlePtr& waiting = *remap.Find(sc->Handle().get()); !(c->Handle() == waiting))
                CoreAccess::BindHandle(*c, waiting);
            CoreAccess::Attach(*c, *g, info);
            CoreAccess::SetCreationSeq(*c, NextCreationSeq());
            CoreAccess::Adopt(*g, c);
            if (IsTransform(*c)) {
                auto* t = static_cast<Transform*>(c);
                CoreAccess::SetTransform(*g, *t);
                CoreAccess::MarkAwoken(*t);
                CoreAccess::MarkStarted(*t);
            }
        }
        if (up >= 0) CoreAccess::AttachChild(made[up]->transform(), g->transform());
    }
    CloneRemap::Active() = nullptr;

    GameObject* root = made.front();
    Transform& rt = root->transform();
    if (parent) {
        CoreAccess::AttachChild(*parent, rt);
        if (worldPositionStays && !position) {
            CoreAccess::Invalidate(rt);
            rt.SetRotation(original.transform().Rotation());
            rt.SetPosition(original.transform().Position());
            const Vector3 ps = parent->LossyScale(), ws = original.transform().LossyScale();
            auto div = [](float a, float b) { return b == 0.0f ? 0.0f : a / b; };
            rt.SetLocalScale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
        }
    } else if (!position) {
        CoreAccess::SetLocalPose(rt, original.transform().Position(), original.transform().Rotation(),
                                 original.transform().LossyScale());
    }
    CoreAccess::Invalidate(rt);
    if (position) rt.SetPosition(*position);
    if (rotation) rt.SetRotation(*rotation);
    // Nothing has been told of the copy yet: its flags are set, parents first, with no list of changes.
    const Transform* above = rt.Parent();
    CoreAccess::SetActiveInHierarchy(
        *root, root->ActiveSelf() && (!above || above->gameObject().ActiveInHierarchy()));
    for (GameObject* g : made)
        if (g != root)
            CoreAccess::SetActiveInHierarchy(
                *g, g->ActiveSelf() && g->transform().Parent()->gameObject().ActiveInHierarchy());
    // The copy's own Awake may destroy it (a second singleton, say).
    const Ref<GameObject> copy(root);
    // Nothing has run on the copy yet, so its objects are still the tree in hierarchy order.
    if (!IsDeferred(*root)) AwakeObjects(made);
    return copy.Get();
}

// ---- Destruction -----------------------------------------------------------------------------

void ObjectLifecycle::Destroy(Object* object, float delay) {
    if (!Destroyable(object)) return;
    if (delay > 0) {
        destroyQueue_.push_back({Ref<Object>(object), clock_.time + delay});
        return;
    }
    CoreAccess::MarkForDestroy(*object);
    destroyNow_.emplace_back(object);
}

void ObjectLifecycle::DestroyImmediate(Object* object) {
    if (!Destroyable(object)) return;
    if (walkDepth_ > 0) {
        // Inside a lifecycle walk: at once for the caller, freed when the walk ends.
        CoreAccess::MarkForDestroy(*object);
        deferredImmediate_.emplace_back(object);
        return;
    }
    DestroyNow(*object);
}

void ObjectLifecycle::FlushDeferredDestroys() {
    if (flushingDeferred_) return;
    flushingDeferred_ = true;
    while (!deferredImmediate_.empty()) {
        std::vector<Ref<Object>> batch = std::move(deferredImmediate_);
        deferredImmediate_.clear();
        DestroyBatch(batch);
    }
    flushingDeferred_ = false;
}

void ObjectLifecycle::DontDestroyOnLoad(GameObject* object, Scene& persistent) {
    if (!object) return;
    GameObject* root = &object->transform().Root().gameObject();
    CoreAccess::MoveToScene(*root, &persistent);
}

void ObjectLifecycle::RunDestruction() {
    std::erase_if(destroyQueue_, [this](PendingDestroy& p) {
        if (!p.object) return true;
        if (p.due > clock_.time + 1e-7) return false;
        CoreAccess::MarkForDestroy(*p.object.Get());
        destroyNow_.push_back(p.object);
        return true;
    });
    // Destruction can mark more; a bounded number of rounds keeps a runaway chain from hanging a frame.
    for (int round = 0; round < 16 && !destroyNow_.empty(); ++round) {
        // Refs: what was marked may have gone already (DestroyImmediate, a parent's destruction).
        std::vector<Ref<Object>> batch = std::move(destroyNow_);
        destroyNow_.clear();
        DestroyBatch(batch);
    }
}

void ObjectLifecycle::DestroyBatch(const std::vector<Ref<Object>>& batch) {
    // In order; runs of objects go together, so a thousand destroyed at once cost a thousand, not a
    // million.
    std::vector<GameObject*> run;
    auto flush = [&] {
        if (!run.empty()) DestroyTrees(run);
        run.clear();
    };
    for (const Ref<Object>& r : batch) {
        Object* o = r.Get();
        if (!o) continue;
        if (GameObject* g = AsGameObject(o)) {
            run.push_back(g);
            continue;
        }
        flush();
        if (r) DestroyNow(*o);
    }
    flush();
}

void ObjectLifecycle::DestroyNow(Object& object) {
    if (GameObject* g = AsGameObject(&object)) {
        DestroyTree(*g);
        return;
    }
    auto* c = dynamic_cast<Component*>(&object);
    if (!c || !CoreAccess::HasObject(*c) || c->Handle()->target == nullptr) return;
    GameObject& owner = c->gameObject();
    if (CoreAccess::Dying(owner) || CoreAccess::Dying(*c)) return;
    const WalkScope walk(*this);
    CoreAccess::SetDying(*c, true);
    DisableComponent(*c);
    if (CoreAccess::Awoken(*c)) Guarded(c, [c] { c->OnDestroy(); });
    routines_.StopOf(dynamic_cast<Behaviour*>(c));
    CoreAccess::CutOff(*c);
    scheduler_.Unschedule({c});
    CoreAccess::SetDying(*c, false);
    // Freed here, after it has left the list.
    const std::unique_ptr<Component> owned = CoreAccess::Release(owner, c);
}

bool ObjectLifecycle::IsBeingDestroyed(const Object& object) const {
    return CoreAccess::Dying(object);
}

void ObjectLifecycle::DestroyTree(GameObject& root) {
    GameObject* const roots[] = {&root};
    DestroyTrees(roots);
}

// Each tree runs its callbacks and is cut off (its handles cleared) in turn, as if alone; the memory and
// the list entries of the whole batch go in one pass at the end, so a batch costs what its objects do.
void ObjectLifecycle::DestroyTrees(std::span<GameObject* const> roots) {
    const WalkScope walk(*this);
    std::vector<Ref<GameObject>> pending(roots.begin(), roots.end());
    // Membership lives in marks on the objects themselves (dying: inside this walk; doomed: freed at its
    // end), so tearing down a scene stays linear in its objects.
    size_t doomedCount = 0;
    std::unordered_set<const ObjectHandle*> owners;  // routines to stop: their owners' handles
    std::vector<Scene*> scenes;
    std::vector<GameObject*> tree, fresh, seen;
    auto finish = [this](const std::vector<GameObject*>& batch) {
        // By index: a callback may add components to the object it runs on.
        for (GameObject* g : batch)
            for (size_t i = 0; i < g->AllComponents().size(); ++i) DisableComponent(*g->AllComponents()[i]);
        for (GameObject* g : batch)
            for (size_t i = 0; i < g->AllComponents().size(); ++i) {
                Component* c = g->AllComponents()[i].get();
                if (CoreAccess::Awoken(*c) && c->Handle()->target) Guarded(c, [c] { c->OnDestroy(); });
            }
    };
    for (const Ref<GameObject>& ref : pending) {
        GameObject* root = ref.Get();
        if (!root || CoreAccess::Dying(*root)) continue;
        tree.clear();
        seen.clear();
        CollectTree(*root, tree);
        // Callbacks below may destroy parts of this tree again: those calls wait for this one.
        for (GameObject* g : tree) {
            CoreAccess::SetDying(*g, true);
            seen.push_back(g);
        }
        finish(tree);
        // Objects made under the tree by those callbacks, or moved into it, go with it through the same
        // steps, so nothing they registered outlives them.
        for (int round = 0; round < 8; ++round) {
            tree.clear();
            CollectTree(*root, tree);
            fresh.clear();
            for (GameObject* g : tree)
                if (!CoreAccess::Dying(*g)) {
                    CoreAccess::SetDying(*g, true);
                    seen.push_back(g);
                    fresh.push_back(g);
                }
            if (fresh.empty()) break;
            finish(fresh);
        }
        tree.clear();
        CollectTree(*root, tree);
        for (GameObject* g : tree) {
            if (CoreAccess::Doomed(*g)) continue;
            CoreAccess::SetDoomed(*g);
            ++doomedCount;
            if (!routines_.Empty())
                for (auto& c : g->AllComponents()) owners.insert(c->Handle().get());
            CoreAccess::CutOff(*g);
            for (auto& c : g->AllComponents()) {
                CoreAccess::CutOff(*c);
                CoreAccess::SetDoomed(*c);
            }
        }
        for (GameObject* g : seen) CoreAccess::SetDying(*g, false);  // those moved out of the tree live on
        CoreAccess::DetachFromParent(root->transform());
        if (std::find(scenes.begin(), scenes.end(), root->GetScene()) == scenes.end())
            scenes.push_back(root->GetScene());
    }
    if (doomedCount == 0) return;
    routines_.StopOwnedByHandles(owners);
    scheduler_.UnscheduleDoomed();
    for (Scene* scene : scenes) {
        std::vector<std::unique_ptr<GameObject>> doomed = CoreAccess::TakeDoomed(*scene);
        // Children go before their parents, and each object's components before its transform.
        for (auto it = doomed.rbegin(); it != doomed.rend(); ++it) CoreAccess::DropComponents(**it);
    }
}

void ObjectLifecycle::TearDownScene(Scene& scene) {
    const std::vector<GameObject*> roots = scene.RootObjects();
    DestroyTrees(roots);
}

}  // namespace engine
