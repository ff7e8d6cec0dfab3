#pragma once
// The registry of component types that scene files may name. A component's source file registers
// it once with VX_REGISTER_COMPONENT(Type); the type gives its fields with a static DescribeFields.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"

namespace vx {

class ComponentRegistry {
 public:
  struct Entry {
    std::string mName;
    std::type_index mType;
    std::function<std::unique_ptr<Component>()> mMake;
    /// Reads the component's fields from its scene-file object ("type" and "enabled" are the loader's).
    std::function<void(const Json&, Component&, ReadContext&)> mRead;
  };

  template <class T>
  static bool Add(std::string pName) {
    static_assert(std::is_base_of_v<Component, T>);
    Entry aEntry{std::move(pName), std::type_index(typeid(T)), [] {
                   auto aMade = std::make_unique<T>();
                   static_cast<Component&>(*aMade).mHasOwnUpdate = kHasOwnUpdate<T>;
                   return std::unique_ptr<Component>(std::move(aMade));
                 },
                 [](const Json& j, Component& c, ReadContext& ctx) {
                   if constexpr (DescribedRecord<T>) {
                     FieldTable<T>::Get().Read(j, static_cast<T&>(c), ctx, {"type", "enabled"});
                   } else {
                     for (auto it = j.begin(); it != j.end(); ++it)
                       if (it.key() != "type" && it.key() != "enabled") {
                         ctx.mField += "." + it.key();
                         ctx.Fail("unknown field");
                       }
                   }
                 }};
    Entries().push_back(std::move(aEntry));
    return true;
  }

  static const Entry* Find(std::string_view pName);
  static const Entry* Find(std::type_index pType);
  /// The registered name of a component's type, or "" for types not registered.
  static std::string_view NameOf(const Component& pComponent);
  static std::vector<std::string> Names();

 private:
  static std::vector<Entry>& Entries();
};

}  // namespace vx

/// Registers a component type under its class name, at program start.
#define VX_REGISTER_COMPONENT(T) \
  [[maybe_unused]] static const bool kRegistered_##T = ::vx::ComponentRegistry::Add<T>(#T)
