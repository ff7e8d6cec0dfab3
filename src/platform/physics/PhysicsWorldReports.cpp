// PhysicsWorld's contact and trigger reports: the step's touching pairs gathered from Bullet's
// manifolds (and the trigger sweeps), compared with the last step's, and delivered to the
// components of both sides after the step.
#include <algorithm>
#include <cassert>

#include "platform/physics/PhysicsWorldImpl.h"
#include "platform/physics/RigidBody.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

namespace {

// Solid contacts count as begun below distance 0 and as held while closer than Bullet's breaking
// threshold, so a resting body that jitters around 0 does not report a new contact every step.
constexpr float kHoldDistance = 0.02f;

template <class F>
void SendTo(SceneObject& pObject, F&& pCall) {
  // By index: a handler may add components.
  const auto& aComponents = pObject.Components();
  for (std::size_t i = 0; i < aComponents.size(); ++i) {
    Component* c = aComponents[i].get();
    if (c->IsActiveAndEnabled()) pCall(*c);
  }
}

}  // namespace

// The collider's own object, then the object of the body that owns it when that is another one.
// Both are looked up first: a handler may switch the collider off (and its state goes).
template <class F>
void PhysicsWorld::Impl::SendToSide(const ColliderState& pState, F&& pCall) {
  SceneObject& aOwn = pState.mCollider->GetObject();
  SceneObject* aBodyObject = pState.mOwner ? &pState.mOwner->mBody->GetObject() : nullptr;
  SendTo(aOwn, pCall);
  if (aBodyObject && aBodyObject != &aOwn) SendTo(*aBodyObject, pCall);
}

bool PhysicsWorld::Impl::Alive(const Collider* pCollider, uint32_t pSerial) {
  return pCollider->mState && pCollider->mState->mSerial == pSerial;
}

void PhysicsWorld::Impl::AddCandidate(ColliderState* pA, ColliderState* pB, bool pTrigger, const PairPoint& pPoint) {
  PairPoint aPoint = pPoint;
  if (pA->mSerial > pB->mSerial) {
    std::swap(pA, pB);
    std::swap(aPoint.mOnA, aPoint.mOnB);
    aPoint.mNormal = -aPoint.mNormal;
  }
  const uint64_t aKey = PairKey(pA->mSerial, pB->mSerial);
  mCandidates.push_back({aKey, pA, pB, pTrigger, aPoint});
}

btVector3 PhysicsWorld::Impl::VelocityOf(const ColliderState& pState) const {
  return pState.mOwner && pState.mOwner->mInWorld ? pState.mOwner->mPreVelocity : btVector3(0, 0, 0);
}

void PhysicsWorld::Impl::ForgetTriggerPoints() {
  // Bullet keeps a manifold point for as long as it only gets deeper, which suits solids (they never
  // sink far) but not triggers: the point from where a ball came into a zone would go on saying
  // "inside" after the ball has left by the far side, until the pair itself is dropped. Triggers
  // need no memory of earlier points (nothing is warm-started), so each step starts them empty.
  const int aManifolds = mDispatcher->getNumManifolds();
  for (int i = 0; i < aManifolds; ++i) {
    btPersistentManifold* m = mDispatcher->getManifoldByIndexInternal(i);
    if (!m->getBody0()->hasContactResponse() || !m->getBody1()->hasContactResponse()) m->clearManifold();
  }
}

void PhysicsWorld::Impl::CollectPairs() {
  const Scene::Settings& aSettings = mScene.GetSettings();
  const int aManifolds = mDispatcher->getNumManifolds();
  for (int i = 0; i < aManifolds; ++i) {
    const btPersistentManifold* m = mDispatcher->getManifoldByIndexInternal(i);
    const int aCount = m->getNumContacts();
    for (int j = 0; j < aCount; ++j) {
      const btManifoldPoint& p = m->getContactPoint(j);
      const float d = p.getDistance();
      if (d >= kHoldDistance) continue;
      ColliderState* a = ColliderOf(m->getBody0(), p.m_index0);
      ColliderState* b = ColliderOf(m->getBody1(), p.m_index1);
      if (!a || !b || a == b || a->mOwnerKey == b->mOwnerKey) continue;
      const bool aTrigger = a->mTrigger || b->mTrigger;
      if (aTrigger && d >= 0) continue;
      if (!aSettings.LayersTouch(a->mLayer, b->mLayer)) continue;  // children of a mixed-layer body
      // A point the solver pushed on is a contact even when the push already parted the two by
      // the end of the step (a fast ball bouncing off a thin sensor); report it as touching.
      const float aSeparation = !aTrigger && d >= 0 && p.getAppliedImpulse() > 0 ? -1e-6f : d;
      const PairPoint aPoint{FromBt(p.getPositionWorldOnA()), FromBt(p.getPositionWorldOnB()),
                             FromBt(p.m_normalWorldOnB), aSeparation};
      AddCandidate(a, b, aTrigger, aPoint);
    }
  }
  mCandidateOrder.clear();
  for (std::size_t i = 0; i < mCandidates.size(); ++i)
    mCandidateOrder.emplace_back(mCandidates[i].mKey, static_cast<uint32_t>(i));
  std::sort(mCandidateOrder.begin(), mCandidateOrder.end());
  mPairs.clear();
  mPoints.clear();
  constexpr uint32_t kMaxPoints = 8;
  for (std::size_t i = 0; i < mCandidateOrder.size();) {
    std::size_t aEnd = i;
    while (aEnd < mCandidateOrder.size() && mCandidateOrder[aEnd].first == mCandidateOrder[i].first) ++aEnd;
    const Candidate& aFirst = mCandidates[mCandidateOrder[i].second];
    Pair aPair{aFirst.mKey, aFirst.mA, aFirst.mB, false, false, false, static_cast<uint32_t>(mPoints.size()), 0};
    for (std::size_t k = i; k < aEnd; ++k) {
      const Candidate& c = mCandidates[mCandidateOrder[k].second];
      aPair.mTrigger = aPair.mTrigger || c.mTrigger;
      aPair.mDeep = aPair.mDeep || c.mPoint.mSeparation < 0 || c.mTrigger;
      if (!c.mTrigger) mPoints.push_back(c.mPoint);
    }
    // Deepest first; few points, and an insertion sort keeps equal ones in the order found.
    for (std::size_t a = aPair.mPointBegin + 1; a < mPoints.size(); ++a)
      for (std::size_t b = a; b > aPair.mPointBegin && mPoints[b].mSeparation < mPoints[b - 1].mSeparation; --b)
        std::swap(mPoints[b], mPoints[b - 1]);
    aPair.mPointCount = std::min<uint32_t>(kMaxPoints, static_cast<uint32_t>(mPoints.size()) - aPair.mPointBegin);
    mPoints.resize(aPair.mPointBegin + aPair.mPointCount);
    mPairs.push_back(aPair);
    i = aEnd;
  }
}

void PhysicsWorld::Impl::DiffPairs() {
  mEvents.clear();
  std::vector<Pair>& aNext = mNextPairs;
  aNext.clear();
  std::size_t i = 0, j = 0;
  auto aEvent = [&](EventKind pKind, const Pair& p) {
    mEvents.push_back({pKind, p.mA->mCollider, p.mB->mCollider, p.mA->mSerial, p.mB->mSerial, p.mPointBegin, p.mPointCount});
  };
  while (i < mPairs.size() || j < mPrevPairs.size()) {
    if (j == mPrevPairs.size() || (i < mPairs.size() && mPairs[i].mKey < mPrevPairs[j].mKey)) {
      const Pair& p = mPairs[i++];
      if (p.mTrigger) {
        aEvent(EventKind::Enter, p);
        aNext.push_back(p);
      } else if (p.mDeep) {
        aEvent(EventKind::Contact, p);
        aNext.push_back(p);
      }
    } else if (i == mPairs.size() || mPrevPairs[j].mKey < mPairs[i].mKey) {
      const Pair& p = mPrevPairs[j++];
      if (p.mTrigger && p.mEntered) aEvent(EventKind::Exit, p);
    } else {
      Pair p = mPairs[i++];
      p.mEntered = mPrevPairs[j++].mEntered;
      if (p.mTrigger) aEvent(p.mEntered ? EventKind::Stay : EventKind::Enter, p);
      aNext.push_back(p);
    }
  }
  mPrevPairs.swap(aNext);
}

void PhysicsWorld::Impl::DeliverEvents() {
  DeliverPendingExits();
  for (std::size_t i = 0; i < mEvents.size(); ++i) {
    const Event e = mEvents[i];
    if (!Alive(e.mA, e.mSerialA) || !Alive(e.mB, e.mSerialB)) continue;
    switch (e.mKind) {
      case EventKind::Enter:
      case EventKind::Stay:
      case EventKind::Exit: {
        if (e.mKind == EventKind::Enter)
          MarkEntered(PairKey(e.mSerialA, e.mSerialB));
        auto aCall = [kind = e.mKind](Collider& pOther) {
          return [kind, &pOther](Component& c) {
            if (kind == EventKind::Enter) c.OnTriggerEnter(pOther);
            else if (kind == EventKind::Stay) c.OnTriggerStay(pOther);
            else c.OnTriggerExit(pOther);
          };
        };
        SendToSide(*e.mA->mState, aCall(*e.mB));
        if (Alive(e.mA, e.mSerialA) && Alive(e.mB, e.mSerialB)) SendToSide(*e.mB->mState, aCall(*e.mA));
        break;
      }
      case EventKind::Contact: {
        ColliderState& a = *e.mA->mState;
        ColliderState& b = *e.mB->mState;
        Collision aCollision;
        aCollision.mCollider = e.mB;
        aCollision.mColliderRef = e.mB;
        aCollision.mThisCollider = e.mA;
        aCollision.mRigidBody = b.mOwner ? b.mOwner->mBody : nullptr;
        aCollision.mRelativeVelocity = FromBt(VelocityOf(a) - VelocityOf(b));
        // Each side gets the points on the other's surface and normals pointing at itself.
        mSideA.clear();
        mSideB.clear();
        for (uint32_t k = 0; k < e.mPointCount; ++k) {
          const PairPoint& p = mPoints[e.mPointBegin + k];
          mSideA.push_back({p.mOnB, p.mNormal, p.mSeparation});
          mSideB.push_back({p.mOnA, -p.mNormal, p.mSeparation});
        }
        aCollision.mContacts = std::span<const ContactPoint>(mSideA.data(), mSideA.size());
        const Vec3 aRelative = aCollision.mRelativeVelocity;
        RigidBody* aBodyOfA = a.mOwner ? a.mOwner->mBody : nullptr;
        SendToSide(a, [&](Component& c) { c.OnCollisionEnter(aCollision); });
        if (!Alive(e.mA, e.mSerialA) || !Alive(e.mB, e.mSerialB)) break;
        Collision aOther;
        aOther.mCollider = e.mA;
        aOther.mColliderRef = e.mA;
        aOther.mThisCollider = e.mB;
        aOther.mRigidBody = aBodyOfA;
        aOther.mRelativeVelocity = -aRelative;
        aOther.mContacts = std::span<const ContactPoint>(mSideB.data(), mSideB.size());
        SendToSide(*e.mB->mState, [&](Component& c) { c.OnCollisionEnter(aOther); });
        break;
      }
    }
  }
}

void PhysicsWorld::Impl::MarkEntered(uint64_t pKey) {
  // The search below relies on the last step's pairs being in key order (DiffPairs keeps them so).
  assert(std::is_sorted(mPrevPairs.begin(), mPrevPairs.end(), [](const Pair& x, const Pair& y) { return x.mKey < y.mKey; }));
  auto it = std::lower_bound(mPrevPairs.begin(), mPrevPairs.end(), pKey,
                             [](const Pair& p, uint64_t k) { return p.mKey < k; });
  if (it != mPrevPairs.end() && it->mKey == pKey) it->mEntered = true;
}

void PhysicsWorld::Impl::Exits(ColliderState& pState) {
  for (const Pair& p : mPrevPairs) {
    if (p.mA != &pState && p.mB != &pState) continue;
    if (!p.mTrigger || !p.mEntered) continue;
    ColliderState* aOther = p.mA == &pState ? p.mB : p.mA;
    mPendingExits.push_back({pState.mCollider, aOther->mCollider, aOther->mSerial});
  }
  std::erase_if(mPrevPairs, [&pState](const Pair& p) { return p.mA == &pState || p.mB == &pState; });
  std::erase_if(mPendingExits, [&pState](const PendingExit& e) { return e.mReceiver == pState.mCollider; });
}

void PhysicsWorld::Impl::DeliverPendingExits() {
  if (mPendingExits.empty()) return;
  mDelivering.clear();
  mDelivering.swap(mPendingExits);
  for (const PendingExit& e : mDelivering) {
    if (!Alive(e.mReceiver, e.mReceiverSerial) || e.mReceiver->GetObject().IsDestroyPending()) continue;
    SendToSide(*e.mReceiver->mState, [&](Component& c) { c.OnTriggerExit(*e.mGone); });
  }
  mDelivering.clear();
}

void PhysicsWorld::Impl::FlushExitsOf(Collider& pCollider) {
  // The collider is about to be freed: its exits go out now, while it can still be named.
  std::vector<PendingExit> aNow;
  for (const PendingExit& e : mPendingExits)
    if (e.mGone == &pCollider) aNow.push_back(e);
  if (aNow.empty()) return;
  std::erase_if(mPendingExits, [&](const PendingExit& e) { return e.mGone == &pCollider; });
  for (const PendingExit& e : aNow) {
    if (!Alive(e.mReceiver, e.mReceiverSerial) || e.mReceiver->GetObject().IsDestroyPending()) continue;
    SendToSide(*e.mReceiver->mState, [&](Component& c) { c.OnTriggerExit(pCollider); });
  }
}

}  // namespace vx
