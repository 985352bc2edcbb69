// The combat arena: one timed game against waves of enemies that come through portals, fought with
// fists, a mace, a pistol and what lies on the weapons table, until the countdown ends or the player
// falls.
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Scene.h"
#include "engine/physics/BoxCollider.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/xr/SimulatedXR.h"
#include "game/body/CharacterIK.h"
#include "game/body/CharacterIKFollow.h"
#include "game/body/VRBodyPart.h"
#include "game/body/VRKickManager.h"
#include "game/combat/VRComboManager.h"
#include "game/combat/VRTargetHUD.h"
#include "game/combat/VRWristDisplayManager.h"
#include "game/enemies/VREnemyAI.h"
#include "game/enemies/VRPredatorSpawner.h"
#include "game/flow/VRFootManager.h"
#include "game/flow/VRGameManager.h"
#include "game/flow/VRPlayerHealth.h"
#include "game/input/InputBridge.h"
#include "game/ui/VRUISystem.h"
#include "scenes/arena/ArenaAnnouncer.h"
#include "scenes/arena/ArenaNames.h"
#include "scenes/arena/ArenaNavMesh.h"
#include "scenes/arena/ArenaProps.h"
#include "scenes/arena/ArenaScene.h"
#include "scenes/body/BodyAvatarBuilder.h"
#include "scenes/combat/CombatHud.h"
#include "scenes/enemies/EnemyTemplates.h"
#include "scenes/flow/SetupUi.h"
#include "scenes/magic/MagicAttacks.h"
#include "scenes/rig/PlayerRigBuilder.h"

using namespace engine;

namespace Tarn::arena {

namespace {

// Half the side of the square floor, which is therefore 36 by 36, centred on the origin.
constexpr float kArenaHalf = 18.0f;
constexpr float kWallHeight = 3.0f;

// Makes a static box and returns its collider, so the caller can hand it to the navigation mesh.
// The name also picks the colour: exactly "Floor" or "Pillar" have their own, and any other name
// gets the wall colour.
BoxCollider* Block(const char* name, const Vector3& center, const Vector3& size) {
    GameObject* g = GameObject::Create(name);
    g->transform().SetPosition(center);
    g->isStatic = true;
    auto* box = g->AddComponent<BoxCollider>();
    box->size = size;
    const bool floor = std::string(name) == "Floor";
    const bool pillar = std::string(name) == "Pillar";
    AddBoxModel(*g, size,
                floor    ? Color(0.35f, 0.37f, 0.4f, 1.0f)
                : pillar ? Color(0.7f, 0.62f, 0.48f, 1.0f)
                         : Color(0.5f, 0.45f, 0.42f, 1.0f));
    return box;
}

// The floor, four walls and four pillars, and the navigation mesh built from them.
void BuildGround() {
    // The list is filled after the component is added, and ArenaNavMesh reads it in Awake, so
    // Awake must not run before this function has finished.
    auto* nav = GameObject::Create("NavMesh")->AddComponent<ArenaNavMesh>();
    nav->sources.emplace_back(
        Block("Floor", Vector3(0.0f, -0.5f, 0.0f), Vector3(2 * kArenaHalf, 1.0f, 2 * kArenaHalf)));
    // Half the wall height as the centre puts the foot of each wall and pillar at y 0, level with
    // the top of the floor block, which is 1 thick and centred at -0.5. The walls stand half their
    // thickness outside the floor, so their inner faces meet its edge at 18. North and south are 2
    // longer than the floor to close the corners.
    const float w = kWallHeight / 2.0f;
    const struct {
        const char* name;
        Vector3 at;
        Vector3 size;
    } blocks[] = {
        {"Wall North", Vector3(0.0f, w, kArenaHalf + 0.5f), Vector3(2 * kArenaHalf + 2, kWallHeight, 1.0f)},
        {"Wall South", Vector3(0.0f, w, -kArenaHalf - 0.5f), Vector3(2 * kArenaHalf + 2, kWallHeight, 1.0f)},
        {"Wall East", Vector3(kArenaHalf + 0.5f, w, 0.0f), Vector3(1.0f, kWallHeight, 2 * kArenaHalf)},
        {"Wall West", Vector3(-kArenaHalf - 0.5f, w, 0.0f), Vector3(1.0f, kWallHeight, 2 * kArenaHalf)},
        {"Pillar", Vector3(7.0f, w, 7.0f), Vector3(1.5f, kWallHeight, 1.5f)},
        {"Pillar", Vector3(-7.0f, w, 7.0f), Vector3(1.5f, kWallHeight, 1.5f)},
        {"Pillar", Vector3(7.0f, w, -7.0f), Vector3(1.5f, kWallHeight, 1.5f)},
        {"Pillar", Vector3(-7.0f, w, -7.0f), Vector3(1.5f, kWallHeight, 1.5f)},
    };
    for (const auto& b : blocks) nav->sources.emplace_back(Block(b.name, b.at, b.size));
    // The table joins the sources too, so the mesh takes account of it like the pillars.
    nav->sources.emplace_back(BuildWeaponsTable());
}

// A pool of lava in a corner, clear of the middle where the player starts.
void BuildHazard() {
    // The tag is what makes this a hazard: BuildPlayer gives the foot sensor an entry with the
    // same one. The box is a trigger, so feet pass into it, and it is not among the navigation
    // sources, so the mesh does not know of it.
    GameObject* pool = GameObject::Create("Lava Pool");
    pool->tag = kHazardTag;
    pool->transform().SetPosition(Vector3(11.0f, 0.05f, -3.0f));
    auto* box = pool->AddComponent<BoxCollider>();
    box->size = Vector3(3.0f, 0.1f, 3.0f);
    box->isTrigger = true;
    AddBoxModel(*pool, box->size, Color(0.95f, 0.35f, 0.05f, 1.0f));
}

// Makes a mono clip of the given length at 44100 samples a second without writing any sound into
// it: 1.5 s becomes 66150 samples.
std::shared_ptr<AudioClip> Clip(const char* name, float seconds) {
    return AudioClip::Create(name, static_cast<int>(seconds * 44100.0f), 1, 44100);
}

// A horizontally filled image can show a share of its width, which suits health and mana.
Image* Bar(Transform& canvas, const char* name, const Vector2& at, const Color& color) {
    GameObject* g = GameObject::Create(name, &canvas);
    g->transform().SetLocalPosition(Vector3(at, 0.0f));
    auto* image = g->AddComponent<Image>();
    image->type = ImageType::Filled;
    image->fillMethod = FillMethod::Horizontal;
    image->color = color;
    return image;
}

Text* Line(Transform& canvas, const char* name, const Vector2& at) {
    return setup::Label(canvas, name, "", at, Vector2(300, 60), 36);
}

// The canvas hangs on a controller anchor and so moves with the hand. Its scale turns interface
// units into world size: a line of text 300 units wide becomes 0.15 across.
Transform* WristCanvas(Transform& anchor, const char* name) {
    GameObject* canvas = GameObject::Create(name, &anchor);
    canvas->AddComponent<Canvas>()->renderMode = RenderMode::WorldSpace;
    canvas->transform().SetLocalPosition(Vector3(0.0f, 0.05f, -0.05f));
    canvas->transform().SetLocalScale(Vector3(0.0005f));
    return &canvas->transform();
}

// Health and the time left on the left wrist, mana and the score on the right.
VRWristDisplayManager* BuildWristDisplays(Transform& space, Transform& head) {
    // Both anchors are used without a check, so the rig must have been built with them under the
    // tracking space before this runs.
    Transform* left = WristCanvas(*space.Find("LeftControllerAnchor"), "LeftWristCanvas");
    Transform* right = WristCanvas(*space.Find("RightControllerAnchor"), "RightWristCanvas");
    auto* wrist = GameObject::Create("WristDisplays")->AddComponent<VRWristDisplayManager>();
    wrist->headsetCamera = &head;
    wrist->leftWristCanvas = left;
    wrist->rightWristCanvas = right;
    wrist->healthBarFill = Bar(*left, "HealthBar", Vector2(0, 40), Color(0.1f, 0.8f, 0.2f, 1.0f));
    wrist->timerText = Line(*left, "TimerText", Vector2(0, -40));
    wrist->manaBarFill = Bar(*right, "ManaBar", Vector2(0, 40), Color(0.2f, 0.3f, 0.9f, 1.0f));
    wrist->scoreText = Line(*right, "ScoreText", Vector2(0, -40));
    return wrist;
}

// The player: hands that grab and punch, body hit zones, a pointer for the pause menu and snap turns.
GameObject* BuildPlayer(const ArenaOptions& options) {
    // Without a headset the simulated player stands in the middle, hands down, and the game plays out.
    if (!InputDevices::GetDeviceAtXRNode(XRNode::Head).IsValid()) {
        // The simulated devices are made before the input bridge and the rig, so they are already
        // there when those are created. The head is 1.7 up and the hands 1.0 up, each 0.2 to its
        // side.
        const SimulatedRig simulated = SimulatedXR::CreateRig(DeviceFamily::OculusQuest);
        SimulatedXR::SetPose(simulated.head, Vector3(0.0f, 1.7f, 0.0f), Quat::Identity());
        SimulatedXR::SetPose(simulated.left, Vector3(-0.2f, 1.0f, 0.1f), Quat::Identity());
        SimulatedXR::SetPose(simulated.right, Vector3(0.2f, 1.0f, 0.1f), Quat::Identity());
    }
    GameObject::Create("InputBridge")->AddComponent<InputBridge>();

    PlayerRigOptions rig;
    rig.grabbers = true;
    rig.hands = true;
    rig.punches = true;
    rig.bodyHitZones = true;
    rig.uiPointer = true;
    rig.playerRotation = true;
    rig.screenFader = true;
    rig.desktopEmulator = true;
    GameObject* player = BuildPlayerRig(rig);
    BuildMagicAttacks(*player);
    Transform* root = &player->transform();
    // A body part the rig lacks is skipped, but one that is found must carry its component, since
    // the result is used unchecked. The paths have to match the names the rig builder gives.
    if (auto* head = root->Find("CameraRig/TrackingSpace/CenterEyeAnchor/HeadHitZone"))
        head->gameObject().GetComponent<VRBodyPart>()->damageMultiplier = options.headDamage;
    if (auto* torso = root->Find("TorsoHitZone"))
        torso->gameObject().GetComponent<VRBodyPart>()->damageMultiplier = options.torsoDamage;
    if (auto* feet = root->Find("FootSensor"))
        feet->gameObject().GetComponent<VRFootManager>()->hazards.push_back({kHazardTag, 10.0f, {}});

    GameObject* events = GameObject::Create("EventSystem");
    events->AddComponent<EventSystem>();
    events->AddComponent<VRUISystem>();
    return player;
}

// Resume calls TogglePause, which switches rather than resumes, so the button is right only while
// the game is paused. The settings button gets no listener here; the game manager receives its
// object instead.
GameObject* BuildPauseMenu(VRGameManager& game) {
    Canvas* panel = setup::Panel("PauseCanvas", Vector3(0.0f, 1.4f, 2.0f), Vector2(700, 500));
    setup::Label(panel->transform(), "Title", "Paused", Vector2(0, 170), Vector2(600, 80), 56);
    Button* resume = setup::PushButton(panel->transform(), "Resume", "Resume", Vector2(0, 30));
    resume->onClick.AddPersistentListener(&game, &VRGameManager::TogglePause);
    Button* settings =
        setup::PushButton(panel->transform(), "KickSettings", "Kick settings", Vector2(0, -110));
    game.pauseCanvasBtSettings = &settings->gameObject();
    return &panel->gameObject();
}

void BuildCombatHud(Transform& head) {
    BuildTargetHUD(&head);
    auto* combo = GameObject::Create("ComboManager")->AddComponent<VRComboManager>();
    combo->comboText = BuildComboText(&head, Vector3(0.0f, 0.25f, 1.0f));
    using H = ComboHitType;
    // Each recipe lists its hits in order: the first is left, right, left and the second is the
    // right fist three times. Neither sets the last two fields.
    combo->recipes = {
        {"One-Two-One", std::vector<H>{H::LeftPunch, H::RightPunch, H::LeftPunch}, 1.0f, 100, {}, {}},
        {"Triple Cross", std::vector<H>{H::RightPunch, H::RightPunch, H::RightPunch}, 0.5f, 50, {}, {}},
    };
}

void BuildSpawner(const ArenaOptions& options) {
    // This enemy serves as the template the spawner is given, so whatever is set on it here has to
    // be in place before the spawner uses it.
    GameObject* predator = BuildEnemyTemplate("Predator");
    // A centre of 0.9 for a height of 1.8 puts the feet of the model at the enemy's origin.
    AddBoxModel(*predator, Vector3(0.6f, 1.8f, 0.4f), Color(0.6f, 0.1f, 0.12f, 1.0f),
                Vector3(0.0f, 0.9f, 0.0f));
    auto* ai = predator->GetComponent<VREnemyAI>();
    // Close enough for the claws to reach the body, far enough to be punched back.
    ai->stopDistance = options.enemyStopDistance;
    ai->backOffDistance = options.enemyBackOffDistance;

    auto* spawner = GameObject::Create("PredatorSpawner")->AddComponent<VRPredatorSpawner>();
    spawner->enemyPrefabs = {predator};
    spawner->portalPrefab = BuildPortalTemplate("Portal");
    spawner->totalEnemiesThisLevel = options.totalEnemies;
    spawner->maxEnemiesOnScreen = options.maxEnemiesOnScreen;
    spawner->maxSimultaneousAttackers = options.maxAttackers;
}

// The player's full body under the head, the mirror body facing the player at the far wall, the foot
// trackers and the kicks.
BodyRig BuildBodies(GameObject& player) {
    // The bodies follow the anchors below this transform, so the player's rig must exist first.
    Transform* space = player.transform().Find("CameraRig/TrackingSpace");
    BodyAvatarOptions mirror;
    mirror.name = "MirrorBody";
    // One unit inside the far wall, at z 17; the half turn given to the mirror body below makes it
    // look back towards the middle.
    mirror.position = Vector3(0.0f, 0.0f, kArenaHalf - 1.0f);
    BodyRig bodies = BuildBodyRig({}, mirror, space);
    CharacterIK& ik = *bodies.main.ik;
    ik.FollowHead = space->Find("CenterEyeAnchor");
    ik.FollowLeftController = space->Find("LeftControllerAnchor");
    ik.FollowRightController = space->Find("RightControllerAnchor");
    // The head anchor drives both the follower and the head of the body, so the two cannot
    // disagree about where the head is.
    bodies.main.follow->FollowTransform = ik.FollowHead;
    bodies.main.follow->PlayerTransform = &player.transform();
    bodies.mirror.root->transform().SetRotation(Quat::Euler(0.0f, 180.0f, 0.0f));
    bodies.mirror.follow->SetEnabled(false);  // it stands where it is put
    return bodies;
}

// Gathers what the earlier steps built and hands it to the game manager, which is why it comes
// last in BuildArena. It builds the bodies itself, because the manager needs both followers and
// the kicks.
void BuildGameManager(const ArenaOptions& options, GameObject& player, VRWristDisplayManager& wrist,
                      VRPlayerHealth& health) {
    GameObject* g = GameObject::Create("GameManager");
    auto* game = g->AddComponent<VRGameManager>();
    const BodyRig bodies = BuildBodies(player);
    game->mainCharacterIK = bodies.main.follow;
    game->mirrorCharacterIK = bodies.mirror.follow;
    game->kickManager = bodies.kicks;
    game->isStoryMode = false;  // surviving the countdown wins
    game->sessionDuration = options.sessionDuration;
    // The manager gets scenes by name, so these must be the constants the scenes are registered
    // under.
    game->lastLevel = kArenaScene;
    game->victorySceneName = kVictoryScene;
    game->gameOverSceneName = kGameOverScene;
    game->uiManager = &wrist;
    game->playerHealth = &health;
    game->headsetCamera = player.transform().Find("CameraRig/TrackingSpace/CenterEyeAnchor");
    // The menu needs the manager for its Resume listener and the manager needs the menu, so the
    // manager is created first and given the menu afterwards.
    game->pauseCanvas = BuildPauseMenu(*game);

    GameObject* music = GameObject::Create("Music", &g->transform());
    // Music and effects have a source each, so one can play, stop or change volume without the
    // other. Neither plays on awake, which leaves starting them to the game manager.
    game->musicSource = music->AddComponent<AudioSource>();
    game->musicSource->playOnAwake = false;
    GameObject* sfx = GameObject::Create("Sfx", &g->transform());
    game->sfxSource = sfx->AddComponent<AudioSource>();
    game->sfxSource->playOnAwake = false;
    game->audioStart = Clip("ArenaStart", 1.5f);
    game->audioBackgroundMusic = Clip("ArenaMusic", 30.0f);
    game->audioVictory = Clip("ArenaVictory", 3.0f);
    game->audioGameOver = Clip("ArenaGameOver", 3.0f);
    game->pauseClip = Clip("ArenaPause", 0.3f);
    game->resumeClip = Clip("ArenaResume", 0.3f);

    // The announcer reads the very objects the manager is given, so its log agrees with the wrist
    // displays.
    auto* announcer = g->AddComponent<ArenaAnnouncer>();
    announcer->game = game;
    announcer->wrist = &wrist;
    announcer->health = &health;
}

// The registered scene uses the default options; calling BuildArena directly allows others.
void BuildArenaScene(Scene&) {
    BuildArena(ArenaOptions{});
}

}  // namespace

// The order matters. The player comes before the wrist displays and the combat texts, which attach
// to its anchors, and before the holster, which becomes its child. The wrist displays come before
// the health that refers to them, and the game manager needs all three. The tracking space and the
// head are used unchecked, so the rig must contain both.
void BuildArena(const ArenaOptions& options) {
    BuildGround();
    BuildHazard();
    GameObject* player = BuildPlayer(options);
    Transform* space = player->transform().Find("CameraRig/TrackingSpace");
    Transform* head = space->Find("CenterEyeAnchor");

    VRWristDisplayManager* wrist = BuildWristDisplays(*space, *head);
    auto* health = GameObject::Create("PlayerHealth")->AddComponent<VRPlayerHealth>();
    health->uiManager = wrist;
    BuildCombatHud(*head);
    BuildWeapons(player->transform());
    BuildSpawner(options);
    BuildGameManager(options, *player, *wrist, *health);
}

}  // namespace Tarn::arena

// ArenaResults::PlayAgain loads this same name, which closes the circle from the arena to an end
// scene and back.
TARN_REGISTER_SCENE(Tarn::arena::kArenaScene, 300, Tarn::arena::BuildArenaScene);
