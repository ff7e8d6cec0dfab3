#pragma once
// Material: how a surface looks (colour, texture, lit or unlit, transparent). Materials are shared
// by name: every renderer naming "Floor" draws with the same object, so changing its texture
// changes every floor at once. They live as long as the program.
#include <memory>
#include <string>

#include "platform/io/FieldTable.h"
#include "platform/render/Texture.h"
#include "platform/runtime/Math.h"

namespace vx {

class Material {
 public:
  explicit Material(std::string pName) : mName(std::move(pName)) {}

  /// The shared material of that name, made (white, lit) on first use.
  static std::shared_ptr<Material> GetOrCreate(const std::string& pName);
  /// The shared material of that name, or nullptr.
  static std::shared_ptr<Material> Find(const std::string& pName);

  const std::string& Name() const { return mName; }
  void SetTexture(TexturePtr pTexture) { mTexture = std::move(pTexture); }
  const TexturePtr& GetTexture() const { return mTexture; }
  void SetColor(Color pColor) { mColor = pColor; }
  Color GetColor() const { return mColor; }

  static void DescribeFields(FieldTable<Material>& t) {
    t.Field("mColor", &Material::mColor)
        .Field("mTexture", &Material::mTexture)
        .Field("mTiling", &Material::mTiling)
        .Field("mOffset", &Material::mOffset)
        .Field("mLit", &Material::mLit)
        .Field("mTransparent", &Material::mTransparent)
        .Field("mAdditive", &Material::mAdditive)
        .Field("mGloss", &Material::mGloss)
        .Field("mRim", &Material::mRim)
        .Field("mEmission", &Material::mEmission)
        .Field("mDoubleSided", &Material::mDoubleSided)
        .Field("mWorldUv", &Material::mWorldUv);
  }

  Color mColor = Color::White();
  TexturePtr mTexture;        ///< none: the colour alone
  Vec2 mTiling{1, 1};         ///< texture repeats across the surface
  Vec2 mOffset{0, 0};
  bool mLit = true;           ///< false: colour and texture as they are, no light
  bool mTransparent = false;  ///< blended by alpha, drawn after solid surfaces, far to near
  bool mAdditive = false;     ///< with mTransparent: adds light (glows)
  float mGloss = 0.15f;       ///< 0 matte .. 1 shiny highlight
  float mRim = 0.0f;          ///< 0..1 brightening at grazing angles (a soft outline)
  Color mEmission = Color::Clear();  ///< added light, independent of the sun
  bool mDoubleSided = false;  ///< draw back faces too
  /// Texture placed by world x and z (mTiling repeats per world unit): floors made of several
  /// pieces then show one seamless surface.
  bool mWorldUv = false;

 private:
  std::string mName;
};

using MaterialPtr = std::shared_ptr<Material>;

/// Scene files give a material by name ("Floor") or define it inline on its first use:
///   {"mName": "Floor", "mColor": "#C08850", "mTexture": "wood", "mTiling": [4, 4]}.
/// An inline definition updates the shared material of that name.
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  static void Read(const Json& j, std::shared_ptr<Material>& v, ReadContext& c);
};

}  // namespace vx
