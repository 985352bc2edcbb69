#include "engine/core/World.h"
#include "scenes/sandbox/SandboxDirector.h"

using namespace engine;

namespace {

void BuildSandbox(Scene&) {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetLocalScale(Vector3(10, 0.1f, 10));

    GameObject* spinner = GameObject::Create("Spinner");
    spinner->transform().SetPosition(Vector3(0, 1, 2));
    spinner->AddComponent<SandboxSpinner>();

    GameObject* director = GameObject::Create("Director");
    auto* d = director->AddComponent<SandboxDirector>();
    d->Spinner = &spinner->transform();
}

}  // namespace

// Until the game's own scenes exist, the build starts here.
TARN_REGISTER_SCENE("Sandbox", 100, BuildSandbox);
