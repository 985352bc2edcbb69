/*
 * Keeps an object's component list, cached active flag and owning scene in step with the transform
 * tree, and answers scene-wide lookups. A change of activity or parent ends in UpdateActiveTree,
 * which settles the flags before the world is told. Game callbacks can run from several of these
 * methods and may destroy objects, so pointers needed after such a call are held as Refs.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Debug.h"
#include "engine/core/Guarded.h"
#include "engine/core/World.h"

namespace engine {

GameObject::GameObject(std::string objectName) {
    name = std::move(objectName);
}

// Popping from the back destroys the latest added component first, so those added before it still
// exist while its destructor runs.
GameObject::~GameObject() {
    // Components before the transform they may still read.
    while (!components_.empty()) components_.pop_back();
}

GameObject* GameObject::Create(const std::string& name, Transform* parent) {
    return World::Current().NewGameObject(name, parent);
}

std::atomic<uint64_t> GameObject::listenerEpoch_{1};

// A cleared handle marks a component as gone even while components_ still holds it; the lookups
// use this to pass it over.
bool GameObject::IsGone(const Component* c) {
    return c->Handle()->target == nullptr;
}

void GameObject::Adopt(Component* component) {
    components_.emplace_back(component);
    if (component->typeInfo_->listensToContacts) {
        ++contactListeners_;
        listenerEpoch_.fetch_add(1, std::memory_order_relaxed);
    }
}

// Hands ownership to the caller, so dropping the result destroys the component. A component not in
// this list gives null and leaves count and epoch alone.
std::unique_ptr<Component> GameObject::Release(const Component* component) {
    auto it = std::find_if(components_.begin(), components_.end(),
                           [component](const auto& p) { return p.get() == component; });
    if (it == components_.end()) return nullptr;
    // Moved out before the erase, which would otherwise destroy the component along with its slot.
    std::unique_ptr<Component> owned = std::move(*it);
    components_.erase(it);
    if (owned->typeInfo_->listensToContacts) {
        --contactListeners_;
        listenerEpoch_.fetch_add(1, std::memory_order_relaxed);
    }
    return owned;
}

// Takes ownership of the component even when it refuses it, in which case it is deleted here.
// Callers must expect null, both for a refusal and for a component that its own callbacks
// destroyed.
Component* GameObject::AttachComponent(Component* component, const ComponentTypeInfo& info) {
    World& world = World::Current();
    if (world.IsBeingDestroyed(*this)) {
        Debug::LogWarning("GameObject '" + name + "' is being destroyed: " + info.name + " cannot be added.",
                          this);
        delete component;
        return nullptr;
    }
    // Both fields are set before Adopt, which reads typeInfo_ to decide whether the listener count
    // and epoch move.
    component->gameObject_ = this;
    component->typeInfo_ = &info;
    Adopt(component);
    // Its own Awake or OnEnable may destroy it, or its object.
    const Ref<Component> added(component);
    world.ComponentAdded(*component);
    return added.Get();
}

Component* GameObject::AddComponent(const std::string& typeName) {
    const ComponentTypeInfo* info = ComponentRegistry::Find(typeName);
    if (!info) {
        // These matches only serve the error text: two or more are listed by full name, and none
        // of them is picked.
        const auto matches = ComponentRegistry::WithPlainName(typeName);
        if (matches.size() > 1) {
            std::string names;
            for (const ComponentTypeInfo* m : matches) names += (names.empty() ? "" : ", ") + m->name;
            Debug::LogError("Ambiguous component type: " + typeName + " could be " + names, this);
            return nullptr;
        }
    }
    if (!info || !info->create) {
        Debug::LogError("Unknown component type: " + typeName, this);
        return nullptr;
    }
    return AttachComponent(info->create(), *info);
}

// Setting the value it already has runs no callbacks. During destruction only activation is
// refused; deactivation still goes through.
void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    if (active && World::Current().IsBeingDestroyed(*this)) {
        Debug::LogWarning("GameObject '" + name + "' is being destroyed: it cannot be activated again.",
                          this);
        return;
    }
    activeSelf_ = active;
    UpdateActiveTree();
}

void GameObject::UpdateActiveTree() {
    if (transform_->Children().empty()) {
        // A lone object (a flash, a decal) is the common case and needs no lists.
        const Transform* parent = transform_->Parent();
        const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
        if (now == activeInHierarchy_) return;
        // Stored before the world is told, so callbacks read the new value. Nothing of this object
        // is touched after that call, as a callback may have destroyed it.
        activeInHierarchy_ = now;
        World::Current().ObjectActiveChanged(*this, !now);
        return;
    }
    // The walk finishes before any callback runs, because game code could change the child lists
    // being iterated.
    std::vector<GameObject*> changed;
    RefreshActive(changed);
    NotifyActiveChanged(changed);
}

void GameObject::NotifyActiveChanged(const std::vector<GameObject*>& changed) {
    // Refs: an OnEnable or OnDisable may destroy objects further down the list.
    std::vector<Ref<GameObject>> refs(changed.begin(), changed.end());
    World& world = World::Current();
    for (const Ref<GameObject>& r : refs)
        if (GameObject* g = r.Get()) world.ObjectActiveChanged(*g, !g->activeInHierarchy_);
}

// Parent first, since each child reads its parent's cached flag. If a root is switched off above
// child A (active) and child B (own flag off), the list becomes root, A; B was already inactive
// and is not reported.
void GameObject::RefreshActive(std::vector<GameObject*>& changed) {
    const Transform* parent = transform_->Parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    if (now != activeInHierarchy_) {
        activeInHierarchy_ = now;
        changed.push_back(this);
    }
    for (Transform* child : transform_->Children()) child->gameObject().RefreshActive(changed);
}

void GameObject::ParentChanged() {
    Transform* parent = transform_->Parent();
    // The scene comes first, so callbacks find the object in its parent's scene. An object left
    // without a parent stays in the scene it had.
    if (parent && parent->gameObject().scene_ != scene_) MoveToScene(parent->gameObject().scene_);
    // A callback may destroy this object, or its components, at once.
    const Ref<GameObject> self(this);
    UpdateActiveTree();
    // self is tested before components_ is read on each turn. An index is used because a callback
    // may add a component and reallocate the list.
    for (size_t i = 0; self && i < components_.size(); ++i) {
        const Ref<Component> c(components_[i].get());
        Guarded(c, [&c] { c->OnTransformParentChanged(); });
    }
}

void GameObject::MoveToScene(Scene* target) {
    if (!scene_ || !target || scene_ == target) return;
    auto& from = scene_->objects_;
    auto it = std::find_if(from.begin(), from.end(), [this](const auto& p) { return p.get() == this; });
    if (it != from.end()) {
        std::unique_ptr<GameObject> owned = std::move(*it);
        from.erase(it);
        // Creation order decides scene-wide lookups, so keep the object's place among the others.
        auto& to = target->objects_;
        // Relies on the list being sorted by creationSeq_: with 3, 8 and 12 in the target, an
        // object numbered 9 goes in before 12.
        auto at = std::upper_bound(to.begin(), to.end(), creationSeq_,
                                   [](uint64_t seq, const auto& p) { return seq < p->creationSeq_; });
        to.insert(at, std::move(owned));
    }
    scene_ = target;
    // A scene's list is flat and holds children beside roots, so each descendant's ownership has
    // to move separately.
    for (Transform* child : transform_->Children()) child->gameObject().MoveToScene(target);
}

namespace {
// The visit ends at the first active object for which pred returns true; inactive objects never
// reach pred.
template <class Pred>
GameObject* FindFirst(Pred pred) {
    return World::Current().VisitObjectsInCreationOrder(
        [&](GameObject& g) { return g.ActiveInHierarchy() && pred(g); });
}
}  // namespace

GameObject* GameObject::Find(const std::string& name) {
    if (name.find('/') != std::string::npos) {
        // A path: the first segment names a root object.
        const size_t slash = name.find('/');
        // "Rig/Arm/Hand" looks for an active root "Rig" and then passes "Arm/Hand" to that
        // transform's Find.
        const std::string root = name.substr(0, slash);
        GameObject* r =
            FindFirst([&](const GameObject& g) { return !g.transform().Parent() && g.name == root; });
        Transform* t = r ? r->transform().Find(name.substr(slash + 1)) : nullptr;
        // FindFirst checked only the root for activity, so the object at the end of the path is
        // checked here.
        return t && t->gameObject().ActiveInHierarchy() ? &t->gameObject() : nullptr;
    }
    return FindFirst([&](const GameObject& g) { return g.name == name; });
}

GameObject* GameObject::FindWithTag(const std::string& tag) {
    return FindFirst([&](const GameObject& g) { return g.tag == tag; });
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(const std::string& tag) {
    std::vector<GameObject*> out;
    // The predicate returns false even on a match, which keeps the visit going through all active
    // objects.
    FindFirst([&](GameObject& g) {
        if (g.tag == tag) out.push_back(&g);
        return false;
    });
    return out;
}

// Defined where GameObject is a complete type, as destroying the owning pointers in objects_
// requires.
Scene::~Scene() = default;

std::vector<GameObject*> Scene::RootObjects() const {
    std::vector<GameObject*> out;
    for (const auto& g : objects_)
        if (!g->transform().Parent() && g->Handle()->target) out.push_back(g.get());
    return out;
}

}  // namespace engine
