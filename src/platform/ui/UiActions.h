#pragma once
// UiActions: component methods that scene files may bind to widget events by name, such as a
// button click calling "/Managers#InputManager" "SwitchCamera", or "OnClickCharacterBuyButton"
// with the argument 3. A game class registers its bindable methods once in its source file:
//   VX_REGISTER_UI_ACTION(InputManager, SwitchCamera);       // void SwitchCamera()
//   VX_REGISTER_UI_ACTION(CharacterSelectScreen, SwitchPanel);  // void SwitchPanel(int)
// Methods may take nothing, an int, a float, a bool or a std::string.
#include <functional>
#include <string>
#include <vector>

#include "platform/io/FieldTable.h"
#include "platform/runtime/Component.h"
#include "platform/runtime/Ref.h"

namespace vx {

class UiActions {
 public:
  /// One binding in a scene file: {"mTarget": "/Path#Type", "mMethod": "Name", "mInt": 3}.
  struct Call {
    Ref<Component> mTarget;
    std::string mMethod;
    int mInt = 0;
    float mFloat = 0;
    bool mBool = false;
    std::string mString;
    static void DescribeFields(FieldTable<Call>& t) {
      t.Field("mTarget", &Call::mTarget)
          .Field("mMethod", &Call::mMethod)
          .Field("mInt", &Call::mInt)
          .Field("mFloat", &Call::mFloat)
          .Field("mBool", &Call::mBool)
          .Field("mString", &Call::mString);
    }
  };

  template <class T>
  static bool Add(const char* pName, void (T::*pMethod)()) {
    return AddEntry(pName, [pMethod](Component& c, const Call&) {
      if (auto* t = dynamic_cast<T*>(&c)) return (t->*pMethod)(), true;
      return false;
    });
  }
  template <class T>
  static bool Add(const char* pName, void (T::*pMethod)(int)) {
    return AddEntry(pName, [pMethod](Component& c, const Call& a) {
      if (auto* t = dynamic_cast<T*>(&c)) return (t->*pMethod)(a.mInt), true;
      return false;
    });
  }
  template <class T>
  static bool Add(const char* pName, void (T::*pMethod)(float)) {
    return AddEntry(pName, [pMethod](Component& c, const Call& a) {
      if (auto* t = dynamic_cast<T*>(&c)) return (t->*pMethod)(a.mFloat), true;
      return false;
    });
  }
  template <class T>
  static bool Add(const char* pName, void (T::*pMethod)(bool)) {
    return AddEntry(pName, [pMethod](Component& c, const Call& a) {
      if (auto* t = dynamic_cast<T*>(&c)) return (t->*pMethod)(a.mBool), true;
      return false;
    });
  }
  template <class T>
  static bool Add(const char* pName, void (T::*pMethod)(const std::string&)) {
    return AddEntry(pName, [pMethod](Component& c, const Call& a) {
      if (auto* t = dynamic_cast<T*>(&c)) return (t->*pMethod)(a.mString), true;
      return false;
    });
  }

  /// Whether some registered method of that name exists for the target's type.
  static bool CanCall(const Call& pCall);
  /// Calls the bound method; false when the target is gone or has no such method.
  static bool Invoke(const Call& pCall);

 private:
  using Entry = std::function<bool(Component&, const Call&)>;
  struct Named {
    std::string mName;
    Entry mEntry;
  };
  static bool AddEntry(const char* pName, Entry pEntry);
  static std::vector<Named>& Entries();
};

}  // namespace vx

#define VX_REGISTER_UI_ACTION(T, M) \
  [[maybe_unused]] static const bool kUiAction_##T##_##M = ::vx::UiActions::Add<T>(#M, &T::M)
