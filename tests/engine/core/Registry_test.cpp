/*
 * Checks that component types sharing a plain name stay distinct because each registers under its
 * full namespace path. The TARN_REGISTER_COMPONENT lines fill the registry that the tests then
 * query through All, Find, WithPlainName and AddComponent. A plain name is accepted as a shorthand
 * while exactly one type has it. Two types with the same full name end the process.
 */
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/ui/Button.h"
#include "game/props/Button.h"
#include "tests/engine/core/RegistryLookalike.h"
#include "tests/support/WorldTest.h"

// A type of the global namespace, registered from inside another namespace's code.
class GlobalProbe : public engine::Behaviour {};
namespace tarn::test::left {
// Shares its plain name with the class in the right namespace, so "Twin" alone is ambiguous in the
// lookups below.
class Twin : public engine::Behaviour {};
TARN_REGISTER_COMPONENT(Twin);
}  // namespace tarn::test::left
namespace tarn::test::right {
class Twin : public engine::Behaviour {};
TARN_REGISTER_COMPONENT(Twin);
// The leading :: is not part of the registered name: the type is found as "GlobalProbe".
TARN_REGISTER_COMPONENT(::GlobalProbe);
}  // namespace tarn::test::right

namespace {
using namespace engine;
using tarn::test::WorldTest;

class Lookalike : public Behaviour {};
TARN_REGISTER_COMPONENT(Lookalike);

// Not registered: QualifiedName works from the type_info alone and must keep the namespaces inside
// template arguments.
template <class T>
struct Wrapped {};

TEST(ComponentRegistryNames, CarryTheirNamespaces) {
    struct Case {
        // A reference, since type_info can't be copied; the objects typeid yields last until the
        // program ends.
        const std::type_info& type;
        std::string name;
    };
    const Case cases[] = {
        {typeid(engine::Button), "engine::Button"},
        {typeid(Tarn::Button), "Tarn::Button"},
        {typeid(GlobalProbe), "GlobalProbe"},
        {typeid(tarn::test::left::Twin), "tarn::test::left::Twin"},
        {typeid(Lookalike), "Lookalike"},  // a file-local namespace names nothing
        {typeid(Wrapped<Tarn::Button>), "Wrapped<Tarn::Button>"},
    };
    for (const Case& c : cases) EXPECT_EQ(ComponentRegistry::QualifiedName(c.type), c.name);
}

class ComponentRegistryTest : public WorldTest {};

TEST_F(ComponentRegistryTest, TypesOfOnePlainNameStayApart) {
    std::vector<std::string> listed;
    for (const ComponentTypeInfo* info : ComponentRegistry::All()) listed.push_back(info->name);
    for (const char* name : {"engine::Button", "Tarn::Button", "GlobalProbe", "tarn::test::left::Twin",
                             "tarn::test::right::Twin", "engine::Rigidbody"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(std::count(listed.begin(), listed.end(), name), 1);
        const ComponentTypeInfo* info = ComponentRegistry::Find(name);
        // Asserted rather than expected, because the next line dereferences info.
        ASSERT_NE(info, nullptr);
        EXPECT_EQ(info->name, name);
    }

    GameObject* g = Make("Panel");
    Component* game = g->AddComponent("Tarn::Button");
    Component* engineButton = g->AddComponent("engine::Button");
    EXPECT_NE(dynamic_cast<Tarn::Button*>(game), nullptr);
    EXPECT_NE(dynamic_cast<engine::Button*>(engineButton), nullptr);
    EXPECT_EQ(game->TypeName(), "Tarn::Button");
    EXPECT_EQ(engineButton->TypeName(), "engine::Button");
    EXPECT_EQ(g->GetComponent<Tarn::Button>(), game);
    EXPECT_EQ(g->GetComponent<engine::Button>(), engineButton);
}

TEST_F(ComponentRegistryTest, PlainNamesFindOnlyWhatIsUnambiguous) {
    EXPECT_EQ(ComponentRegistry::Find("Rigidbody"), ComponentRegistry::Find("engine::Rigidbody"));
    // With two candidates Find returns null instead of picking one; WithPlainName below lists
    // both.
    EXPECT_EQ(ComponentRegistry::Find("Twin"), nullptr);
    EXPECT_EQ(ComponentRegistry::Find("left::Twin"), nullptr);  // a partial path is no name
    EXPECT_EQ(ComponentRegistry::WithPlainName("Twin").size(), 2u);

    GameObject* g = Make();
    EXPECT_EQ(g->AddComponent("Twin"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "Ambiguous component type: Twin could be tarn::test::left::Twin, "
                             "tarn::test::right::Twin"));
}

TEST(ComponentRegistryDeathTest, RefusesASecondTypeUnderOneName) {
    // The threadsafe style runs the test in a freshly started process, where the first Lookalike
    // registers again before the second is tried. The refusal therefore ends that child and leaves
    // this process's registry as it was.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(coretest::RegisterSecondLookalike(), "two component types register as \"Lookalike\"");
}

}  // namespace
