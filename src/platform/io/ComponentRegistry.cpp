/*
 * Holds the registered component types in one list, searched in order by name or by type; names
 * are not checked for duplicates, so the first match wins.
 */
#include "platform/io/ComponentRegistry.h"

#include <algorithm>

namespace vx {

std::vector<ComponentRegistry::Entry>& ComponentRegistry::Entries() {
  // Created on first call, because registrations run from static initialisers whose order across
  // source files is not fixed.
  static std::vector<Entry> aEntries;
  return aEntries;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view pName) {
  for (const Entry& e : Entries())
    if (e.mName == pName) return &e;
  return nullptr;
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::type_index pType) {
  for (const Entry& e : Entries())
    if (e.mType == pType) return &e;
  return nullptr;
}

std::string_view ComponentRegistry::NameOf(const Component& pComponent) {
  // Looks up the object's dynamic type, so an unregistered subclass of a registered type gives "".
  const Entry* e = Find(std::type_index(typeid(pComponent)));
  return e ? std::string_view(e->mName) : std::string_view{};
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> aNames;
  for (const Entry& e : Entries()) aNames.push_back(e.mName);
  std::sort(aNames.begin(), aNames.end());
  return aNames;
}

}  // namespace vx
