/*
 * Checks who owns a material and its values: when a renderer shares one, when it makes its own,
 * and what copying carries over. Reading through Material() or Materials() gives the renderer
 * private instances that take the place of the shared ones in its slots, while SharedMaterial()
 * only reports what is there. The tests edit one side and then read the other, to show that an
 * edit reaches the instance and leaves the shared material as it was. Property blocks are tested
 * as a further layer that changes neither.
 */
#include <gtest/gtest.h>

#include "engine/render/MeshRenderer.h"
#include "tests/support/WorldTest.h"

namespace tarn::test {
namespace {

class MaterialTest : public WorldTest {
protected:
    // Null is allowed and gives a renderer with an empty material slot.
    MeshRenderer* MakeRenderer(std::shared_ptr<Material> m) {
        auto* r = Make("Box")->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
};

TEST_F(MaterialTest, PerInstanceMaterialsLeaveTheSharedOneAlone) {
    auto shared = std::make_shared<Material>("Standard");
    shared->name = "Wood";
    MeshRenderer* a = MakeRenderer(shared);
    MeshRenderer* b = MakeRenderer(shared);

    std::shared_ptr<Material> own = a->Material();
    ASSERT_NE(own, shared);
    EXPECT_EQ(own->name, "Wood (Instance)");
    EXPECT_EQ(a->Material(), own);  // made once, then kept
    own->SetColor(Color::Red());
    own->SetMainTextureScale({2, 3});
    // The instance now fills the renderer's slot, so SharedMaterial() no longer returns the
    // material it was made from. Renderer b still does.
    EXPECT_EQ(a->SharedMaterial(), own);
    EXPECT_EQ(shared->Color(), Color::White());
    EXPECT_EQ(shared->MainTextureScale(), Vector2(1, 1));
    EXPECT_EQ(b->SharedMaterial(), shared);

    // A copy of a renderer that owns an instance must not write into the original's instance.
    MeshRenderer* copy = Instantiate(*a, Vector3(0), Quaternion(1, 0, 0, 0));
    copy->Material()->SetColor(Color::Blue());
    EXPECT_EQ(a->Material()->Color(), Color::Red());

    // Setting a shared material again gives up the instance.
    a->SetSharedMaterial(shared);
    // The local pointer keeps the old instance alive, so a new one cannot land at the same address
    // and the comparison is sound.
    EXPECT_NE(a->Material(), own);
    // The new instance starts from the shared material, so the red set on the old one is gone.
    EXPECT_EQ(a->Material()->Color(), Color::White());
}

TEST_F(MaterialTest, MaterialArraysSwapAndInstanceSlotBySlot) {
    auto red = std::make_shared<Material>("Unlit");
    auto blue = std::make_shared<Material>("Unlit");
    red->SetColor(Color::Red());
    blue->SetColor(Color::Blue());
    MeshRenderer* r = MakeRenderer(nullptr);
    // An empty slot reads as null; no instance is made for it.
    EXPECT_EQ(r->Material(), nullptr);
    r->SetSharedMaterials({red, blue});
    EXPECT_EQ(r->SharedMaterial(), red);
    // One call instances every slot, keeping the order.
    const auto own = r->Materials();
    ASSERT_EQ(own.size(), 2u);
    EXPECT_NE(own[0], red);
    EXPECT_NE(own[1], blue);
    own[1]->SetColor("_EmissionColor", Color::Green());
    EXPECT_FALSE(blue->HasProperty("_EmissionColor"));
    // Read back through the renderer, which shows that the array holds the very instances in use
    // and not loose copies.
    EXPECT_EQ(r->SharedMaterials()[1]->GetColor("_EmissionColor"), Color::Green());
}

TEST_F(MaterialTest, PropertiesKeywordsQueueAndCopies) {
    Material m(Shader::Find("Custom/Glow"));
    ASSERT_NE(m.shader, nullptr);
    EXPECT_EQ(m.shader->name, "Custom/Glow");
    EXPECT_EQ(Shader::Find(""), nullptr);
    m.SetFloat("_Glossiness", 0.25f);
    m.SetInt("_Mode", 3);
    m.SetVector("_Wind", {1, 2, 3, 4});
    auto tex = std::make_shared<Texture2D>(4, 2);
    m.SetMainTexture(tex);
    // "_MainTex" is the slot the MainTexture calls use, so this offset is read back below through
    // MainTextureOffset().
    m.SetTextureOffset("_MainTex", {0.5f, 0});
    m.EnableKeyword("_EMISSION");
    m.SetRenderQueue(3000);

    // Values and keywords are copied, so edits to either material stay there. The texture is held
    // by pointer, and both materials refer to the same one.
    Material copy = m;
    copy.SetFloat("_Glossiness", 1);
    copy.DisableKeyword("_EMISSION");
    EXPECT_FLOAT_EQ(m.GetFloat("_Glossiness"), 0.25f);
    EXPECT_TRUE(m.IsKeywordEnabled("_EMISSION"));
    EXPECT_FALSE(copy.IsKeywordEnabled("_EMISSION"));
    EXPECT_EQ(copy.GetInt("_Mode"), 3);
    EXPECT_EQ(copy.GetVector("_Wind"), Vector4(1, 2, 3, 4));
    EXPECT_EQ(copy.MainTexture(), tex);
    EXPECT_EQ(copy.MainTextureOffset(), Vector2(0.5f, 0));
    EXPECT_EQ(copy.RenderQueue(), 3000);
    EXPECT_EQ(Material().RenderQueue(), 2000);
    // Unknown names read as defaults rather than failing.
    EXPECT_EQ(m.GetColor("_Nothing"), Color::Clear());
    EXPECT_FLOAT_EQ(m.GetFloat("_Nothing"), 0.0f);
    // An unknown texture's scale reads as 1, not 0, so it leaves texture coordinates unchanged.
    EXPECT_EQ(m.GetTextureScale("_Nothing"), Vector2(1, 1));
}

TEST_F(MaterialTest, PropertyBlocksOverrideWithoutTouchingMaterials) {
    auto shared = std::make_shared<Material>("Standard");
    MeshRenderer* r = MakeRenderer(shared);
    EXPECT_FALSE(r->HasPropertyBlock());
    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::Yellow());
    block.SetFloat("_Cutoff", 0.5f);
    r->SetPropertyBlock(block);
    MaterialPropertyBlock back;
    // Fills the caller's block with the renderer's overrides. The shared material still reads
    // white, as the yellow exists in the block alone.
    r->GetPropertyBlock(back);
    EXPECT_EQ(back.GetColor("_Color"), Color::Yellow());
    EXPECT_FLOAT_EQ(back.GetFloat("_Cutoff"), 0.5f);
    EXPECT_EQ(shared->Color(), Color::White());
    EXPECT_EQ(r->SharedMaterial(), shared);
    // Setting an empty block is how the overrides are removed.
    r->SetPropertyBlock(MaterialPropertyBlock());
    EXPECT_FALSE(r->HasPropertyBlock());
}

}  // namespace
}  // namespace tarn::test
