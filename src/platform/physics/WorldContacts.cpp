// Contacts: which collider pairs touch after each step, the new ones turned into events, and the
// events delivered to both sides once the phase is over.
#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace platform::detail {
namespace {

uint64_t IdKey(ObjectId id) { return id.key(); }

// Puts the smaller key first, so that (a, b) and (b, a) name the same entry in ignored_.
std::pair<uint64_t, uint64_t> PairOf(ObjectId a, ObjectId b) {
    uint64_t x = IdKey(a), y = IdKey(b);
    return x < y ? std::make_pair(x, y) : std::make_pair(y, x);
}

// Packs both orders into one number, the smaller in the upper half: 3 and 7 give 3 << 32 | 7
// whichever comes first. An order must fit in 32 bits, or different pairs could share a key.
uint64_t OrderKey(const ColliderRec& a, const ColliderRec& b) {
    uint64_t x = a.order, y = b.order;
    return x < y ? (x << 32 | y) : (y << 32 | x);
}

// The objects that hear of a collider's contacts: its own, and its body's when that is another.
std::vector<Ref<GameObject>> Receivers(const Collider& c) {
    std::vector<Ref<GameObject>> out{Ref<GameObject>(&c.gameObject())};
    if (Rigidbody* body = c.attachedRigidbody(); body && &body->gameObject() != &c.gameObject())
        out.emplace_back(&body->gameObject());
    return out;
}

template <class Fn>
void DeliverTo(const std::vector<Ref<GameObject>>& receivers, const char* what, Fn&& fn) {
    for (const Ref<GameObject>& r : receivers) {
        GameObject* go = r.get();
        if (!go || !go->activeInHierarchy()) continue;
        // A copy: a handler may add or remove components of this very object.
        std::vector<Ref<Component>> comps;
        comps.reserve(go->components().size());
        for (auto& c : go->components()) comps.emplace_back(c.get());
        for (const Ref<Component>& ref : comps) {
            Component* c = ref.get();
            // An earlier handler may have destroyed this component or the object, or switched the
            // object off. r is tested before go is used, because go is a plain pointer that would
            // dangle.
            if (!c || !r || !go->activeInHierarchy()) continue;
            Engine::Guard(what, [&] { fn(*c); });
        }
    }
}

}  // namespace

// Finds the collider behind one side of a contact. In a compound the child index picks the shape;
// otherwise the object's own shape carries the id. Returns null for an index out of range or a
// collider that is gone, so callers must check.
ColliderRec* PhysicsWorld::ColliderAt(const btCollisionObject* o, int childIndex) const {
    const btCollisionShape* s = o->getCollisionShape();
    if (s->isCompound()) {
        const auto* compound = static_cast<const btCompoundShape*>(s);
        if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) return nullptr;
        s = compound->getChildShape(childIndex);
    }
    ObjectId id{static_cast<uint32_t>(s->getUserIndex()), static_cast<uint32_t>(s->getUserIndex2())};
    // Ids, not pointers, go through Bullet: a collider destroyed since resolves to nothing.
    auto* c = static_cast<Collider*>(ObjectTable::Get().Resolve(id));
    return c ? c->rec_ : nullptr;
}

// Builds the set of pairs touching now and compares it with touching_, the set from the step
// before. A pair that stays in contact raises no further event; one that parts and meets again
// does.
void PhysicsWorld::CollectContacts() {
    const int n = dispatcher_->getNumManifolds();
    PairSet& now = scratchPairs_;
    now.Reset(std::max<size_t>(touching_.size(), static_cast<size_t>(n) / 2));
    for (int i = 0; i < n; ++i) {
        const btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        // Bullet keeps a manifold while two objects are merely near each other, so one without
        // points is not a touch.
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        ColliderRec* a = ColliderAt(m->getBody0(), pt.m_index0);
        ColliderRec* b = ColliderAt(m->getBody1(), pt.m_index1);
        // Colliders of one body do not collide with each other. The null test matters: two
        // colliders without bodies would otherwise count as sharing one.
        if (!a || !b || (a->body && a->body == b->body)) continue;
        const uint64_t key = OrderKey(*a, *b);
        // A pair touching now that did not touch after the last step has just begun.
        if (now.Insert(key) && !touching_.Contains(key)) AddEvent(*m, *a, *b);
    }
    // This step's pairs become the reference for the next step, and the old set becomes the
    // scratch set that is reset then.
    touching_.swap(now);
}

void PhysicsWorld::AddEvent(const btPersistentManifold& m, const ColliderRec& a, const ColliderRec& b) {
    ContactEvent e;
    e.a = Ref<Collider>(a.collider);
    e.b = Ref<Collider>(b.collider);
    e.trigger = a.trigger || b.trigger;
    // By the time contacts are read, the solver has already changed a dynamic body's velocity, so
    // the value kept from the start of the step is reported. Kinematic bodies and colliders
    // without a body go through ContactVelocity.
    e.velocityA = a.body && !a.body->kinematic ? a.body->stepStartVelocity : ToGlm(ContactVelocity(a));
    e.velocityB = b.body && !b.body->kinematic ? b.body->stepStartVelocity : ToGlm(ContactVelocity(b));
    for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& p = m.getContactPoint(k);
        ContactPoint cp;
        // Bullet gives one point on each surface; the event reports the middle between them.
        cp.point = ToGlm((p.m_positionWorldOnA + p.m_positionWorldOnB) * btScalar(0.5));
        // This normal points from B towards A, which suits A's side; DeliverCollision flips it for
        // B. The separation below is negative when the shapes overlap.
        cp.normal = ToGlm(p.m_normalWorldOnB);
        cp.separation = p.getDistance();
        e.contactsForA.push_back(cp);
    }
    events_.push_back(std::move(e));
}

btVector3 PhysicsWorld::ContactVelocity(const ColliderRec& c) const {
    return c.body ? c.body->rb->getLinearVelocity() : btVector3(0, 0, 0);
}

void PhysicsWorld::DeliverEvents() {
    if (events_.empty()) return;
    // Handlers may cause new events, so the queue is emptied before the loop. Those events wait
    // for the next delivery and cannot disturb the vector being walked.
    std::vector<ContactEvent> events = std::move(events_);
    events_.clear();
    for (ContactEvent& e : events) {
        // A handler of an earlier event may have destroyed either collider.
        if (!e.a || !e.b) continue;
        if (e.trigger) DeliverTrigger(e);
        else DeliverCollision(e);
    }
}

void PhysicsWorld::DeliverTrigger(const ContactEvent& e) {
    DeliverTo(Receivers(*e.a), "OnTriggerEnter", [&](Component& c) {
        if (Collider* other = e.b.get()) c.OnTriggerEnter(*other);
    });
    // A's handlers may have destroyed one of the colliders, and Receivers dereferences B.
    if (!e.a || !e.b) return;
    DeliverTo(Receivers(*e.b), "OnTriggerEnter", [&](Component& c) {
        if (Collider* other = e.a.get()) c.OnTriggerEnter(*other);
    });
}

void PhysicsWorld::DeliverCollision(const ContactEvent& e) {
    auto build = [](const Ref<Collider>& self, const Ref<Collider>& other, glm::vec3 vSelf, glm::vec3 vOther,
                    const std::vector<ContactPoint>& points, float flip) {
        Collision c;
        c.collider = other;
        c.rigidbody = Ref<Rigidbody>(other->attachedRigidbody());
        c.gameObject = Ref<GameObject>(&other->gameObject());
        c.thisCollider = self;
        c.relativeVelocity = vSelf - vOther;
        // A collider without a body reports no impact velocity of its own; relativeVelocity still
        // carries the other side's motion.
        c.impactVelocity = self->attachedRigidbody() ? vSelf : glm::vec3(0);
        c.contacts = points;
        for (ContactPoint& p : c.contacts) p.normal *= flip;
        return c;
    };
    Collision forA = build(e.a, e.b, e.velocityA, e.velocityB, e.contactsForA, 1);
    DeliverTo(Receivers(*e.a), "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forA); });
    // Building B's view dereferences both colliders, so they are checked again after A's handlers
    // have run.
    if (!e.a || !e.b) return;
    Collision forB = build(e.b, e.a, e.velocityB, e.velocityA, e.contactsForA, -1);
    DeliverTo(Receivers(*e.b), "OnCollisionEnter", [&](Component& c) { c.OnCollisionEnter(forB); });
}

// ---- Ignored pairs -------------------------------------------------------------------------------

void PhysicsWorld::SetIgnore(const Collider& a, const Collider& b, bool ignore) {
    if (&a == &b) return;
    auto key = PairOf(a.id(), b.id());
    if (ignore) {
        // A repeated call must not raise the counts again, since a single removal takes them down
        // once. Ignoring A-B and A-C leaves A at 2 and B and C at 1.
        if (!ignored_.insert(key).second) return;
        ++ignoreCount_[IdKey(a.id())];
        ++ignoreCount_[IdKey(b.id())];
    } else {
        if (ignored_.erase(key) == 0) return;
        // Entries are erased at zero, so being present in ignoreCount_ means having at least one
        // ignored pair. Forget and FilterIgnoredContacts use that as a quick test.
        for (ObjectId id : {a.id(), b.id()})
            if (--ignoreCount_[IdKey(id)] <= 0) ignoreCount_.erase(IdKey(id));
    }
    // Pairs at rest would otherwise keep their stale contact until something moved.
    for (const Collider* c : {&a, &b})
        if (Rigidbody* body = c->attachedRigidbody(); body && body->rec_ && !body->rec_->kinematic)
            body->rec_->rb->activate(true);
}

bool PhysicsWorld::IsIgnored(const Collider& a, const Collider& b) const {
    return ignored_.count(PairOf(a.id(), b.id())) != 0;
}

// Removes the pairs that involve this collider and lowers the count of each partner. With A-B and
// A-C ignored, forgetting A also removes the entries of B and C. The full scan runs only if the
// collider has ignored pairs.
void PhysicsWorld::Forget(const Collider& c) {
    const uint64_t k = IdKey(c.id());
    if (!ignoreCount_.count(k)) return;
    for (auto it = ignored_.begin(); it != ignored_.end();) {
        if (it->first != k && it->second != k) {
            ++it;
            continue;
        }
        uint64_t other = it->first == k ? it->second : it->first;
        if (--ignoreCount_[other] <= 0) ignoreCount_.erase(other);
        it = ignored_.erase(it);
    }
    ignoreCount_.erase(k);
}

void PhysicsWorld::FilterIgnoredContacts() {
    const int n = dispatcher_->getNumManifolds();
    for (int i = 0; i < n; ++i) {
        btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
        if (m->getNumContacts() == 0) continue;
        const btManifoldPoint& pt = m->getContactPoint(0);
        ColliderRec* a = ColliderAt(m->getBody0(), pt.m_index0);
        ColliderRec* b = ColliderAt(m->getBody1(), pt.m_index1);
        if (!a || !b) continue;
        const ObjectId ia = a->collider->id(), ib = b->collider->id();
        // Both colliders need a count before the pair itself is worth looking up.
        if (!ignoreCount_.count(IdKey(ia)) || !ignoreCount_.count(IdKey(ib))) continue;
        // An emptied manifold gives the solver nothing to push against, and CollectContacts skips
        // it, so no event arises.
        if (ignored_.count(PairOf(ia, ib))) m->clearManifold();
    }
}

}  // namespace platform::detail
