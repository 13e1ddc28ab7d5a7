/*
 * Builds in code, with no scene to load, the small world that loot tests run in. The constructor
 * wires a catalogue, wallet, progression and a recording spawner together; a test then adds zones,
 * circles, tiers and players, and the first call to Loot() creates the system over them. A check
 * starts the game, ticks the system and steps a frame, after which the test reads the result from
 * the spawner's lists and the circles. Setup has to come before that first Loot() call, since
 * later calls return the same system.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "../FakePlayerFacade.h"
#include "../GameplayFixture.h"
#include "engine/physics/Colliders.h"
#include "engine/scene/GameObject.h"
#include "game/characters/motor/CharacterControllerData.h"
#include "game/core/catalogue/BookDatabaseService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/catalogue/InventoryDatabaseService.h"
#include "game/core/catalogue/UnitDatabaseService.h"
#include "game/core/selection/PlacementService.h"
#include "game/core/services/CoroutineView.h"
#include "game/core/services/CoroutinesService.h"
#include "game/gameplay/energy/EnergyService.h"
#include "game/gameplay/flow/ISpawnService.h"
#include "game/gameplay/loot/LootSystem.h"
#include "game/gameplay/shop/ProgressionService.h"
#include "game/gameplay/vitals/VitalsData.h"
#include "game/gameplay/wallet/WalletService.h"
#include "harness/ObjectBuilder.h"
#include "harness/UnitWorld.h"

namespace gameplay_test {

// Spawns units built in code (a unit and a small box collider) where the loot system asks, and
// destroys them as the single-player spawn service does.
class CodeSpawner final : public game::ISpawnService {
public:
    explicit CodeSpawner(harness::UnitWorld& world) : _world(world) {}

    // Only units made through here are listed in spawned. A test that calls Make directly adds an
    // item to the world that the loot system did not place, such as a bought pipe.
    game::UnitView* Instantiate(const game::UnitData& unitData, const engine::Vector3& position,
                                const engine::Quaternion& rotation) override {
        if (refuse) return nullptr;
        game::UnitView& view = Make(unitData.typeId, position);
        view.GetTransform().SetRotation(rotation);
        spawned.push_back(&view);
        return &view;
    }
    // The name is noted while the unit still exists. The unit's pointer stays in spawned, so that
    // list's size counts every spawn so far, but an entry must not be dereferenced once its unit
    // is gone.
    void Destroy(game::UnitView& unit) override {
        destroyed.push_back(unit.GetName());
        engine::Object::Destroy(&unit.GetGameObject());
    }

    // A unit of the world's kind `typeId` with one box collider per offset, built inactive so
    // the colliders take their size before physics sees them.
    game::UnitView& Make(const std::string& typeId, const engine::Vector3& position,
                         const std::vector<engine::Vector3>& colliders = {{0.0f, 0.0f, 0.0f}}) {
        harness::ObjectBuilder builder(typeId);
        builder.At(position);
        auto& view = builder.Object().AddComponent<game::UnitView>();
        view.data.asset = _world.kinds.at(typeId);
        for (const engine::Vector3& offset : colliders) {
            harness::ObjectBuilder part("Part", &builder.Object().GetTransform());
            part.Object().GetTransform().SetLocalPosition(offset);
            part.Object().AddComponent<engine::physics::BoxCollider>().SetSize({0.3f, 0.3f, 0.3f});
            // The parent is still inactive here, so the part only comes alive with the whole unit,
            // when the builder is activated below.
            part.Activate();
        }
        // The unit gets its kind and its service before it is activated, so it never wakes half
        // set up.
        view.Construct(_world.service);
        builder.Activate();
        return view;
    }

    // When set, Instantiate returns null and records nothing, while Make still works.
    bool refuse = false;
    std::vector<game::UnitView*> spawned;
    std::vector<std::string> destroyed;

private:
    harness::UnitWorld& _world;
};

// A unit world with a catalogue of loot kinds and their worth, a wallet, a progression service
// over a fake local player, and a loot system over markers the test places before Loot().
struct SaleWorld : harness::UnitWorld {
    SaleWorld() {
        auto units = std::make_shared<game::UnitServiceData>();
        auto catalogue = std::make_shared<game::InventoryServiceData>();
        // These ids are the ones tests may use: Make and Entry look kinds up with at(), which
        // throws on an unknown id. The worths set the budget sums, so a budget of 600 takes twelve
        // watches of 50, while junk at 0 spends none of it.
        for (const auto& [typeId, value] : std::vector<std::pair<std::string, int32_t>>{
                 {"pipe", 30}, {"watch", 50}, {"junk", 0}, {"gem", 200}}) {
            // One data object goes into both catalogues, so the unit and its price refer to the
            // same kind.
            auto data = Data(typeId, game::CategoryFlag::Item);
            units->items.push_back({"", data});
            game::InventoryItem item;
            item.unit = {"", data};
            item.value = value;
            catalogue->items.push_back(item);
        }
        inventoryDatabase = std::make_shared<game::InventoryDatabaseService>(catalogue);
        database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(units), inventoryDatabase,
            std::make_shared<game::BookDatabaseService>(std::make_shared<game::BookServiceData>()));
        gameService = MakeGameService();
        wallet = std::make_shared<game::WalletService>(gameService);
        auto energy = std::make_shared<game::EnergyService>(gameService);
        auto progressionData = std::make_shared<game::ProgressionServiceData>();
        progressionData->characterData.asset = std::make_shared<game::CharacterControllerData>();
        // The facade has no local player yet; Players() fills it in later through the same shared
        // pointer.
        progression = std::make_shared<game::ProgressionService>(
            progressionData, facade, service, energy, wallet, std::make_shared<game::OxygenSystemData>(),
            std::make_shared<game::StaminaSystemData>(), statsData);
        auto& runner = engine::GameObject::Create("Routines").AddComponent<game::CoroutineView>();
        coroutines = std::make_shared<game::CoroutinesService>(Share(runner));
        spawner = std::make_shared<CodeSpawner>(*this);
        // The root is not activated here, so markers placed under it stay dormant until Loot()
        // switches it on.
        markers = &harness::ObjectBuilder("Loot").Object();
        lootData = std::make_shared<game::LootSystemData>();
    }

    // Disposes of the system while the services and the unit world it was given still exist. A
    // test that never called Loot() has nothing to dispose of.
    ~SaleWorld() {
        if (loot) loot->Dispose();
    }

    game::InventoryItem Entry(const std::string& typeId) const {
        game::InventoryItem item;
        item.unit = {"", kinds.at(typeId)};
        return item;
    }
    // Markers and tiers that are given the same returned pointer share one zone, and the system's
    // circles can be looked up by it.
    std::shared_ptr<game::LootZoneData> Zone(const std::vector<std::pair<std::string, float>>& weights) {
        auto zone = std::make_shared<game::LootZoneData>();
        for (const auto& [typeId, weight] : weights) {
            game::LootWeightData entry;
            entry.item = Entry(typeId);
            entry.weight = weight;
            zone->weights.push_back(entry);
        }
        return zone;
    }
    // The radii describe a ring, so an inner radius of 0 gives a full disc. Tests index Circles()
    // in the order of these calls.
    void Circle(const engine::Vector3& position, float inner, float outer) {
        harness::ObjectBuilder("Circle", &markers->GetTransform())
            .At(position)
            .With<game::LootRadiusView>([&](game::LootRadiusView& v) {
                v.innerRadius = inner;
                v.outerRadius = outer;
            })
            .Activate();
    }
    void ZoneMarker(const engine::Vector3& position, const std::shared_ptr<game::LootZoneData>& data,
                    float inner, float outer) {
        harness::ObjectBuilder("Zone", &markers->GetTransform())
            .At(position)
            .With<game::LootWeightView>([&](game::LootWeightView& v) {
                v.data.asset = data;
                v.innerRadius = inner;
                v.outerRadius = outer;
            })
            .Activate();
    }
    // Each tier has a single spawn entry, so its zone is the only one it can draw from. Tiers are
    // appended in call order and need not be sorted by skill.
    std::shared_ptr<game::LootExperienceData> Tier(float skill, int32_t minValue, int32_t maxValue,
                                                   const std::shared_ptr<game::LootZoneData>& zone) {
        auto tier = std::make_shared<game::LootExperienceData>();
        tier->minSkillPercent = skill;
        tier->minLootValue = minValue;
        tier->maxLootValue = maxValue;
        game::LootSpawnData spawn;
        spawn.zone.asset = zone;
        spawn.weight = 1.0f;
        tier->spawns.push_back(spawn);
        lootData->experiences.push_back({"", tier});
        return tier;
    }

    // Creation waits for the first call because the markers do not exist yet when the constructor
    // runs. With no markers at all it still serves for plain calculations such as a ring's
    // allowance.
    game::LootSystem& Loot() {
        if (!loot) {
            // The view is added before the root is activated, so it is in place when the markers
            // beneath it wake.
            auto& view = markers->AddComponent<game::LootSystemView>();
            markers->SetActive(true);
            loot = std::make_shared<game::LootSystem>(
                spawner,
                std::make_shared<game::PlacementService>(std::make_shared<game::PlacementServiceData>()),
                service, coroutines, inventoryDatabase, lootData, Share(view), progression);
        }
        return *loot;
    }

    // The smallest level: one circle of `outer` at the origin inside a zone of one kind of item,
    // one tier of the given values, and one player.
    std::shared_ptr<game::LootZoneData> OneCircleLevel(const std::string& typeId, float outer,
                                                       int32_t minValue, int32_t maxValue) {
        auto zone = Zone({{typeId, 1.0f}});
        Circle({0.0f, 0.0f, 0.0f}, 0.0f, outer);
        // The zone reaches 10 past the circle, so the circle is always covered: an outer radius of
        // 0.5 gets a zone of 10.5.
        ZoneMarker({0.0f, 0.0f, 0.0f}, zone, 0.0f, outer + 10.0f);
        // A tier serves skills up to its own, so 1 also covers a new crew, whose skill is 0.
        Tier(1.0f, minValue, maxValue, zone);
        Players(1);
        return zone;
    }

    // Registers `count` players; the first is the local one.
    void Players(int count) {
        for (int i = 0; i < count; ++i) SpawnPlayer();
        // Steps a frame so the new players are registered before the register is read.
        Frame();
        // A later call adds players but keeps the local one already chosen.
        if (!facade->presenter) facade->presenter = service->GetPlayers()->GetPresenters().begin()->second;
    }

    // One check, on the next frame after the game started.
    void Check() {
        // Comes before the tick, because ticks spawn nothing until the game has started.
        progression->StartGame();
        Loot().Tick();
        Frame();
    }

    // Set by its initializer, so it exists before the constructor body hands it to the progression
    // service.
    std::shared_ptr<FakePlayerFacade> facade = std::make_shared<FakePlayerFacade>();
    std::shared_ptr<game::InventoryDatabaseService> inventoryDatabase;
    std::shared_ptr<game::DatabaseService> database;
    std::shared_ptr<game::GameService> gameService;
    std::shared_ptr<game::WalletService> wallet;
    std::shared_ptr<game::ProgressionService> progression;
    std::shared_ptr<game::CoroutinesService> coroutines;
    std::shared_ptr<CodeSpawner> spawner;
    // Points at an object of the scene, which this struct does not free.
    engine::GameObject* markers = nullptr;
    // Tests change values such as checkRate and minSpawnDistance here before the first Loot()
    // call.
    std::shared_ptr<game::LootSystemData> lootData;
    // Null until Loot() is called. As the last member, it is released before the ones above it.
    std::shared_ptr<game::LootSystem> loot;
};

}  // namespace gameplay_test
