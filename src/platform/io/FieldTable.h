#pragma once
// Field tables: how a component or record reads its values from a scene file.
// A type that scene files can fill declares
//     static void DescribeFields(FieldTable<MyType>& pTable) { pTable.Field("mSpeed", &MyType::mSpeed); }
// Supported field types: int, float, bool, std::string, Vec2, Vec3, Color, enums listed with
// VX_ENUM_NAMES, Ref<SceneObject>, Ref<SomeComponent>, TemplateRef, std::vector, std::array,
// std::map<std::string, T>, and records that have their own DescribeFields.
#include <algorithm>
#include <array>
#include <initializer_list>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/io/ReadContext.h"
#include "platform/runtime/Math.h"
#include "platform/runtime/Ref.h"
#include "platform/runtime/SceneObject.h"

namespace vx {

using Json = nlohmann::json;

template <class T, class Enable = void>
struct FieldCodec;  // static void Read(const Json&, T&, ReadContext&)

/// The names of an enumeration's values, for scene files: specialise with VX_ENUM_NAMES.
template <class E>
struct EnumNames;

template <class T>
class FieldTable {
 public:
  template <class F>
  FieldTable& Field(std::string pName, F T::*pMember) {
    mFields.push_back({std::move(pName), [pMember](const Json& j, T& t, ReadContext& c) {
                         FieldCodec<F>::Read(j, t.*pMember, c);
                       }});
    return *this;
  }
  /// A field read through a setter (for values that must be checked or applied).
  template <class F>
  FieldTable& Setter(std::string pName, void (T::*pSetter)(F)) {
    using V = std::remove_cvref_t<F>;
    mFields.push_back({std::move(pName), [pSetter](const Json& j, T& t, ReadContext& c) {
                         V aValue{};
                         FieldCodec<V>::Read(j, aValue, c);
                         (t.*pSetter)(aValue);
                       }});
    return *this;
  }
  /// Reads every member of pJson into pTarget; an unknown name is an error. pSkip names keys that
  /// the caller reads itself ("type", "enabled").
  void Read(const Json& pJson, T& pTarget, ReadContext& pContext,
            std::initializer_list<std::string_view> pSkip = {}) const {
    if (!pJson.is_object()) pContext.Fail("expected an object");
    const std::string aOuterField = pContext.mField;
    for (auto it = pJson.begin(); it != pJson.end(); ++it) {
      if (std::find(pSkip.begin(), pSkip.end(), it.key()) != pSkip.end()) continue;
      pContext.mField = aOuterField.empty() ? it.key() : aOuterField + "." + it.key();
      const Entry* aEntry = FindField(it.key());
      if (!aEntry) pContext.Fail("unknown field");
      aEntry->mRead(it.value(), pTarget, pContext);
    }
    pContext.mField = aOuterField;
  }
  bool Has(std::string_view pName) const { return FindField(pName) != nullptr; }

  static const FieldTable& Get() {
    static const FieldTable aTable = [] {
      FieldTable t;
      T::DescribeFields(t);
      return t;
    }();
    return aTable;
  }

 private:
  struct Entry {
    std::string mName;
    std::function<void(const Json&, T&, ReadContext&)> mRead;
  };
  const Entry* FindField(std::string_view pName) const {
    for (const Entry& e : mFields)
      if (e.mName == pName) return &e;
    return nullptr;
  }
  std::vector<Entry> mFields;
};

template <class T>
concept DescribedRecord = requires(FieldTable<T>& t) { T::DescribeFields(t); };

// ---- scalars ----
template <>
struct FieldCodec<int> {
  static void Read(const Json& j, int& v, ReadContext& c) {
    if (!j.is_number_integer()) c.Fail("expected an integer");
    const auto aWide = j.get<long long>();
    if (aWide < INT32_MIN || aWide > INT32_MAX) c.Fail("integer out of range");
    v = static_cast<int>(aWide);
  }
};
template <>
struct FieldCodec<float> {
  static void Read(const Json& j, float& v, ReadContext& c) {
    if (!j.is_number()) c.Fail("expected a number");
    v = j.get<float>();
  }
};
template <>
struct FieldCodec<bool> {
  static void Read(const Json& j, bool& v, ReadContext& c) {
    if (!j.is_boolean()) c.Fail("expected true or false");
    v = j.get<bool>();
  }
};
template <>
struct FieldCodec<std::string> {
  static void Read(const Json& j, std::string& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected a string");
    v = j.get<std::string>();
  }
};

namespace detail {
void ReadFloats(const Json& j, float* pOut, std::size_t pCount, ReadContext& c, const char* pWhat);
void ReadColor(const Json& j, Color& v, ReadContext& c);
}  // namespace detail

template <>
struct FieldCodec<Vec2> {
  static void Read(const Json& j, Vec2& v, ReadContext& c) { detail::ReadFloats(j, &v.x, 2, c, "[x, y]"); }
};
template <>
struct FieldCodec<Vec3> {
  static void Read(const Json& j, Vec3& v, ReadContext& c) { detail::ReadFloats(j, &v.x, 3, c, "[x, y, z]"); }
};
template <>
struct FieldCodec<Color> {
  static void Read(const Json& j, Color& v, ReadContext& c) { detail::ReadColor(j, v, c); }
};

// ---- enumerations by name ----
template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static void Read(const Json& j, E& v, ReadContext& c) {
    if (!j.is_string()) c.Fail("expected the name of a value");
    const std::string aName = j.get<std::string>();
    for (const auto& [aText, aValue] : EnumNames<E>::kValues) {
      if (aName == aText) {
        v = aValue;
        return;
      }
    }
    std::string aKnown;
    for (const auto& [aText, aValue] : EnumNames<E>::kValues) aKnown += (aKnown.empty() ? "" : ", ") + std::string(aText);
    c.Fail("unknown value \"" + aName + "\" (one of: " + aKnown + ")");
  }
};

// ---- references ----
namespace detail {
/// Splits "path#Type"; resolves the object part, failing on a path to nothing.
SceneObject& ResolveObject(const std::string& pPath, ReadContext& c);
/// The component of the given registered type name on the object (first, or by name after '#').
Component* FindComponentByName(SceneObject& pObject, std::string_view pTypeName);
}  // namespace detail

template <>
struct FieldCodec<Ref<SceneObject>> {
  static void Read(const Json& j, Ref<SceneObject>& v, ReadContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) c.Fail("expected an object path");
    Ref<SceneObject>* aTarget = &v;
    c.Defer([aTarget, aPath = j.get<std::string>()](ReadContext& ctx) {
      *aTarget = &detail::ResolveObject(aPath, ctx);
    });
  }
};

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static void Read(const Json& j, Ref<T>& v, ReadContext& c) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) c.Fail("expected a component reference (\"/Path#Type\")");
    Ref<T>* aTarget = &v;
    c.Defer([aTarget, aText = j.get<std::string>()](ReadContext& ctx) {
      const auto aHash = aText.find('#');
      SceneObject& aObject = detail::ResolveObject(aText.substr(0, aHash), ctx);
      T* aFound = nullptr;
      if (aHash != std::string::npos) {
        aFound = dynamic_cast<T*>(detail::FindComponentByName(aObject, std::string_view(aText).substr(aHash + 1)));
      } else {
        aFound = aObject.GetComponent<T>();
      }
      if (!aFound) ctx.Fail("\"" + aText + "\" has no component of the expected type");
      *aTarget = aFound;
    });
  }
};

// ---- containers ----
template <class T>
struct FieldCodec<std::vector<T>> {
  static void Read(const Json& j, std::vector<T>& v, ReadContext& c) {
    if (!j.is_array()) c.Fail("expected a list");
    const std::string aField = c.mField;
    v.clear();
    v.resize(j.size());  // sized first: deferred references point into the elements
    for (std::size_t i = 0; i < j.size(); ++i) {
      c.mField = aField + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], v[i], c);
    }
    c.mField = aField;
  }
};

template <class T, std::size_t N>
struct FieldCodec<std::array<T, N>> {
  static void Read(const Json& j, std::array<T, N>& v, ReadContext& c) {
    if (!j.is_array() || j.size() != N) c.Fail("expected a list of " + std::to_string(N));
    const std::string aField = c.mField;
    for (std::size_t i = 0; i < N; ++i) {
      c.mField = aField + "[" + std::to_string(i) + "]";
      FieldCodec<T>::Read(j[i], v[i], c);
    }
    c.mField = aField;
  }
};

template <class T>
struct FieldCodec<std::map<std::string, T>> {
  static void Read(const Json& j, std::map<std::string, T>& v, ReadContext& c) {
    if (!j.is_object()) c.Fail("expected a map");
    const std::string aField = c.mField;
    v.clear();
    for (auto it = j.begin(); it != j.end(); ++it) {
      c.mField = aField + "." + it.key();
      FieldCodec<T>::Read(it.value(), v[it.key()], c);  // std::map nodes stay put
    }
    c.mField = aField;
  }
};

// ---- nested records ----
template <class T>
  requires DescribedRecord<T> && (!std::is_base_of_v<Component, T>)
struct FieldCodec<T> {
  static void Read(const Json& j, T& v, ReadContext& c) { FieldTable<T>::Get().Read(j, v, c); }
};

}  // namespace vx

/// Lists an enumeration's value names for scene files:
///   VX_ENUM_NAMES(GameMode, {"PracticeMode", GameMode::PracticeMode}, {"LeagueMode", GameMode::LeagueMode})
#define VX_ENUM_NAMES(E, ...)                                                              \
  template <>                                                                              \
  struct vx::EnumNames<E> {                                                                \
    static constexpr std::pair<const char*, E> kValues[] = {__VA_ARGS__};                  \
  }

namespace vx {
/// The name of an enumeration value listed with VX_ENUM_NAMES, "" when it is not listed.
template <class E>
const char* EnumName(E pValue) {
  for (const auto& [aName, aValue] : EnumNames<E>::kValues)
    if (aValue == pValue) return aName;
  return "";
}
}  // namespace vx
