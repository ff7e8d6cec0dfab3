/*
 * Keeps one list of named callables that scene bindings are looked up in.
 */
#include "platform/ui/UiActions.h"

namespace vx {

std::vector<UiActions::Named>& UiActions::Entries() {
  // Built on first use, so registrations running during static initialisation find it ready.
  static std::vector<Named> aEntries;
  return aEntries;
}

bool UiActions::AddEntry(const char* pName, Entry pEntry) {
  Entries().push_back({pName, std::move(pEntry)});
  return true;
}

bool UiActions::Invoke(const Call& pCall) {
  Component* c = pCall.mTarget.Get();
  if (!c) return false;
  // An entry whose type check fails returns false, so same-named methods of other classes still
  // get their turn.
  for (const Named& n : Entries())
    if (n.mName == pCall.mMethod && n.mEntry(*c, pCall)) return true;
  return false;
}

bool UiActions::CanCall(const Call& pCall) {
  for (const Named& n : Entries())
    if (n.mName == pCall.mMethod) return true;
  return false;
}

}  // namespace vx
