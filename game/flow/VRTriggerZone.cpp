/*
 * Reacts to a collider tagged Player entering the volume by activating the listed objects first
 * and then triggering the boss spawners and the random spawners.
 */
#include "game/flow/VRTriggerZone.h"

#include "engine/core/Debug.h"
#include "engine/physics/Collider.h"
#include "game/enemies/VRBossSpawner.h"
#include "game/enemies/VRRandomObjectSpawner.h"

using namespace engine;

TARN_REGISTER_COMPONENT(VRTriggerZone);

void VRTriggerZone::OnTriggerEnter(Collider& other) {
    if ((!wasActivated.value || !triggerOnce) && other.CompareTag("Player")) ActivateZone();
}

void VRTriggerZone::ActivateZone() {
    // Set before the lists are worked through, so an entry raised meanwhile is already refused
    // when triggerOnce is on.
    wasActivated.value = true;
    Debug::Log("<color=green>[TRIGGER]</color> Player entered zone: " + gameObject().name, this);
    for (const Ref<GameObject>& object : objectsToActivate)
        if (object) object->SetActive(true);
    for (const Ref<VRBossSpawner>& spawner : bossSpawners)
        if (spawner) spawner->TriggerSpawn();
    for (const Ref<VRRandomObjectSpawner>& spawner : randomObjectSpawners)
        if (spawner) spawner->TriggerSpawn();
}
