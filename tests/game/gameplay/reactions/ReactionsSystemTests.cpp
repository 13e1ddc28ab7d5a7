/*
 * Checks which sound the reactions system plays, and where, when something happens to a unit, an
 * inventory or the market. ReactionsWorld runs the real root scope with its audio service,
 * registers units through Unit and Item, and creates the system under test only in Start. A test
 * causes an event, or raises it by hand, and then compares Heard, which drains the audio system's
 * records, with the expected clips and positions. Units need a frame to register before their
 * models, presenters or inventories are looked up. Sounds from the set-up are thrown away by an
 * extra call to Heard.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/assets/AssetDatabase.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSystem.h"
#include "engine/math/Math.h"
#include "engine/render/Light.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/SceneManager.h"
#include "game/characters/inventory/InventoryFactory.h"
#include "game/characters/inventory/InventoryService.h"
#include "game/core/audio/AudioService.h"
#include "game/core/catalogue/DatabaseService.h"
#include "game/core/presenters/DoorPresenter.h"
#include "game/core/presenters/DoorView.h"
#include "game/core/presenters/FlashlightPresenter.h"
#include "game/core/presenters/PlayerPresenter.h"
#include "game/core/reactions/ReactionsService.h"
#include "game/core/services/CoroutinesService.h"
#include "game/core/stats/ContainerExtensions.h"
#include "game/core/units/UnitModel.h"
#include "game/core/units/UnitService.h"
#include "game/core/units/UnitView.h"
#include "game/gameplay/market/IMarketFeature.h"
#include "game/gameplay/reactions/ReactionsSystem.h"
#include "harness/GameHarness.h"

namespace {

using engine::GameObject;
using engine::Vector3;
using game::CategoryFlag;
using game::ContainerExtensions;
using game::SubcategoryFlag;

// Hands out its own public events through the interface, so a test can raise a sale's reaction
// directly and reach whatever the system subscribed. Sell does nothing, as no real sale is needed.
struct FakeMarket final : game::IMarketFeature {
    engine::Event<game::MarketPresenter&, int, int> sold;
    engine::Event<int> profit;
    engine::Event<const Vector3&> sellReaction;
    engine::Event<game::MarketPresenter&, int, int>& OnSoldEvent() override { return sold; }
    engine::Event<int>& OnProfitIncrementEvent() override { return profit; }
    engine::Event<const Vector3&>& OnSellReactionEvent() override { return sellReaction; }
    void Sell() override {}
};

struct Played {
    std::string clip;
    Vector3 position;
    // Positions match within a ten-thousandth of a unit, so float rounding on the way through the
    // audio system does not fail a test.
    bool operator==(const Played& other) const {
        return clip == other.clip && engine::vec::Distance(position, other.position) < 1e-4f;
    }
};

// Lets GoogleTest print a readable clip and position when a comparison fails. It is found through
// the argument's type, so it must stay in the same namespace as Played.
std::ostream& operator<<(std::ostream& out, const Played& played) {
    return out << played.clip << " at (" << played.position.x << ", " << played.position.y << ", "
               << played.position.z << ")";
}

// The real root scope (audio, routine runner) and the game's reactions asset; a unit service
// with a catalogue of a pipe, a radio and a flashlight, the inventory service and a fake market.
// The system is made by Start, so units may register before or after it.
struct ReactionsWorld {
    ReactionsWorld() {
        // Must come first, because the services resolved further down live in the root scope.
        h.StartRoot();
        engine::SceneManager::Current().SetActiveScene(engine::SceneManager::Current().CreateScene("Level"));
        auto unitData = std::make_shared<game::UnitServiceData>();
        auto inventoryData = std::make_shared<game::InventoryServiceData>();
        inventoryData->playerInventoryCapacity = 4;
        // The same UnitData object goes into both the unit and the inventory catalogue, and units
        // made later get it again from Kind, so lookups by pointer or by type id agree.
        for (const char* kind : {"pipe", "radio", "flashlight"}) {
            auto data = Kind(
                kind, CategoryFlag::Item,
                std::string(kind) == "flashlight" ? SubcategoryFlag::ItemFlashlight : SubcategoryFlag::None);
            unitData->items.push_back({"", data});
            game::InventoryItem item;
            item.unit = {"", data};
            item.weight = 1.0f;
            inventoryData->items.push_back(item);
        }
        auto database = std::make_shared<game::DatabaseService>(
            std::make_shared<game::UnitDatabaseService>(unitData),
            std::make_shared<game::InventoryDatabaseService>(inventoryData),
            std::make_shared<game::BookDatabaseService>(std::make_shared<game::BookServiceData>()));
        service = std::make_shared<game::UnitService>(
            std::make_shared<game::PlayerFactory>(), std::make_shared<game::MonsterFactory>(),
            std::make_shared<game::ItemFactory>(), std::make_shared<game::InteractableFactory>(),
            std::make_shared<game::PlayerStatsData>());
        // Built together with the unit service before any unit exists, so it is there when a
        // player registers and needs an inventory.
        inventories = std::make_shared<game::InventoryService>(
            inventoryData,
            std::make_shared<game::InventoryFactory>(h.Resolve<game::CoroutinesService>(), database),
            service);
        data = engine::AssetDatabase::Current().LoadDataAsset<game::ReactionsSystemData>(
            "data/ReactionsSystemData");
        market = std::make_shared<FakeMarket>();
    }

    std::shared_ptr<game::UnitData> Kind(const std::string& typeId, CategoryFlag category,
                                         SubcategoryFlag subcategory = SubcategoryFlag::None) {
        // The first request for a type id creates the entry and fixes its category and
        // subcategory; later calls return that same object and ignore the other arguments. The
        // reference refers to the map's slot, so filling it in stores the new data.
        auto& data = kinds[typeId];
        if (!data) {
            data = std::make_shared<game::UnitData>();
            data->typeId = typeId;
            data->category = category;
            data->subcategory = subcategory;
        }
        return data;
    }

    game::UnitView& Unit(const std::string& kind, CategoryFlag category, const Vector3& at,
                         SubcategoryFlag subcategory = SubcategoryFlag::None) {
        GameObject& object = GameObject::Create(kind);
        object.GetTransform().SetPosition(at);
        // A door needs its leaf and a flashlight its light. Both are added before the unit view is
        // constructed, so they are already there whenever the unit is registered.
        if (subcategory == SubcategoryFlag::InteractionDoor)
            GameObject::Create("Leaf", &object.GetTransform()).AddComponent<game::DoorView>();
        if (subcategory == SubcategoryFlag::ItemFlashlight)
            GameObject::Create("Bulb", &object.GetTransform()).AddComponent<engine::render::Light>();
        auto& view = object.AddComponent<game::UnitView>();
        view.data.asset = Kind(kind, category, subcategory);
        view.Construct(service);
        return view;
    }
    game::UnitView& Item(const std::string& kind, const Vector3& at) {
        // The data for a flashlight is fixed by the constructor already, but Unit also uses the
        // subcategory to decide whether to add the bulb.
        return Unit(kind, CategoryFlag::Item, at,
                    kind == "flashlight" ? SubcategoryFlag::ItemFlashlight : SubcategoryFlag::None);
    }

    void Start() {
        // The system receives the same unit and inventory services the units register with, so a
        // late Start can still find those registered earlier.
        system = std::make_shared<game::ReactionsSystem>(
            service, inventories, std::make_shared<game::ReactionsService>(h.Resolve<game::AudioService>()),
            market, data);
    }
    void Frame(int frames = 1) { h.app.StepFrames(frames); }

    std::shared_ptr<game::ItemModel> Model(const game::UnitView& item) const {
        return service->GetItems()->GetModel(item);
    }
    std::shared_ptr<game::InventoryController> Inventory(const game::UnitView& player) const {
        // Find's result is dereferenced unchecked, so the player must be registered. The shared
        // pointer returned lets a test keep the inventory after the player is gone.
        return *inventories->GetControllers().Find(&player);
    }
    // The sounds played since the last call, in order.
    std::vector<Played> Heard() {
        auto& audio = engine::audio::AudioSystem::Of(h.app);
        std::vector<Played> heard;
        for (const auto& record : audio.Records())
            heard.push_back({record.clip ? record.clip->GetName() : "?", record.position});
        // Emptying the records is what makes each call report just the sounds since the one
        // before.
        audio.Clear();
        return heard;
    }

    // Declared first and so destroyed last: the system, declared last, goes while the services,
    // the market and the running app it depends on are still there.
    harness::GameHarness h;
    std::map<std::string, std::shared_ptr<game::UnitData>> kinds;
    std::shared_ptr<game::UnitService> service;
    std::shared_ptr<game::InventoryService> inventories;
    std::shared_ptr<game::ReactionsSystemData> data;
    std::shared_ptr<FakeMarket> market;
    std::shared_ptr<game::ReactionsSystem> system;
};

// The places all differ, so a sound played at the wrong unit fails the comparison.
const Vector3 kPipeAt{1, 0, 2}, kRadioAt{3, 0, 4}, kDoorAt{-5, 0, 6}, kPlayerAt{0, 0, -2};

// A pick-up raises "added" and then "current changed" with the item: two grab sounds; a switch
// of the item in the hands one; a removal one drop sound (the hands becoming empty plays
// nothing). Units registered before the system are replayed to it, later ones heard live.
TEST(ReactionsSystem, PickUpsSwitchesAndRemovalsSoundAtTheItem) {
    for (const bool startFirst : {false, true}) {
        ReactionsWorld w;
        if (startFirst) w.Start();
        auto& player = w.Unit("player", CategoryFlag::Player, kPlayerAt);
        auto& pipe = w.Item("pipe", kPipeAt);
        auto& radio = w.Item("radio", kRadioAt);
        w.Frame();
        // Here the player and both items are already registered, so the system has to pick up
        // existing units; in the other round it hears them arrive.
        if (!startFirst) w.Start();
        w.Heard();
        const auto inventory = w.Inventory(player);

        inventory->Add(w.Model(pipe));
        EXPECT_EQ(w.Heard(), (std::vector<Played>{{"GrabItem_0", kPipeAt}, {"GrabItem_0", kPipeAt}}))
            << startFirst;
        // The radio becomes the current item as it is added, so both sounds come from its place
        // and none from the pipe's.
        inventory->Add(w.Model(radio));
        EXPECT_EQ(w.Heard(), (std::vector<Played>{{"GrabItem_0", kRadioAt}, {"GrabItem_0", kRadioAt}}));
        inventory->SetCurrentItem(w.Model(pipe));
        EXPECT_EQ(w.Heard(), (std::vector<Played>{{"GrabItem_0", kPipeAt}}));
        // Removes the item in the hands, which is the pipe after the switch, although the radio
        // was added last.
        inventory->Remove();
        EXPECT_EQ(w.Heard(), (std::vector<Played>{{"DropItem_0", kPipeAt}}));
    }
}

// The cooldown is shared by every item: a start within a second of the last charge sound is
// silent, whichever item it is; an item the register does not hold is silent and spends none.
TEST(ReactionsSystem, ChargeStartsShareOneCooldown) {
    ReactionsWorld w;
    auto& player = w.Unit("player", CategoryFlag::Player, kPlayerAt);
    auto& pipe = w.Item("pipe", kPipeAt);
    auto& radio = w.Item("radio", kRadioAt);
    w.Frame();
    w.Start();
    w.Heard();
    const auto inventory = w.Inventory(player);
    // A model straight from the factory that was never registered, so no unit view belongs to it
    // and there is no place to play a sound at.
    const auto stranger = game::ItemFactory::CreateSimpleItem({});

    // Raised before the pipe on purpose: had the unknown item started the cooldown, the pipe's
    // sound right after it would be missing.
    inventory->OnItemEnergyStartedChargingEvent.Raise(stranger);
    inventory->OnItemEnergyStartedChargingEvent.Raise(w.Model(pipe));
    EXPECT_EQ(w.Heard(), (std::vector<Played>{{"EnergyCharge_0", kPipeAt}}));
    w.Frame(30);  // 0.5 s
    inventory->OnItemEnergyStartedChargingEvent.Raise(w.Model(radio));
    EXPECT_TRUE(w.Heard().empty());
    w.Frame(31);  // past 1 s after the first
    // 30 + 31 = 61 frames is just over a second since the pipe's sound but only about half a
    // second since the silent attempt. The radio sounds now, so a suppressed start must not
    // restart the cooldown.
    inventory->OnItemEnergyStartedChargingEvent.Raise(w.Model(radio));
    EXPECT_EQ(w.Heard(), (std::vector<Played>{{"EnergyCharge_0", kRadioAt}}));
}

TEST(ReactionsSystem, AFlashlightSwitchSoundsBothWaysUnlessItsEnergyIsAtTheMinimum) {
    ReactionsWorld w;
    auto& flashlight = w.Item("flashlight", kPipeAt);
    w.Frame();
    w.Start();
    w.Heard();
    const auto& stats = w.Model(flashlight)->stats;
    const auto& state = ContainerExtensions::GetState(stats);
    const auto& energy = ContainerExtensions::GetEnergy(stats);
    struct Row {
        float energy;
        size_t sounds;
    };
    // At 0 both switches are silent, while 0.5 is already enough for one sound on and one off.
    for (const Row row : {Row{0.0f, 0}, Row{0.5f, 2}, Row{100.0f, 2}}) {
        // The energy is set before switching, as the rule looks at it when the state changes.
        // Every row ends switched off, so the next row's switch on is a real change.
        energy->Change(row.energy);
        state->Change(true);
        state->Change(false);
        const auto heard = w.Heard();
        EXPECT_EQ(heard.size(), row.sounds) << row.energy;
        for (const Played& played : heard) EXPECT_EQ(played, (Played{"FlashlightToggle_0", kPipeAt}));
    }
}

TEST(ReactionsSystem, DoorsOxygenChargesAndSalesSoundAtTheirPlace) {
    ReactionsWorld w;
    auto& player = w.Unit("player", CategoryFlag::Player, kPlayerAt);
    auto& door = w.Unit("door", CategoryFlag::Interaction, kDoorAt, SubcategoryFlag::InteractionDoor);
    // An interactable that is not a door: the system must get past it on starting, and it adds no
    // sound of its own.
    w.Unit("ladder", CategoryFlag::Interaction, {9, 0, 9}, SubcategoryFlag::InteractionLadder);
    w.Frame();
    w.Start();
    w.Heard();
    const auto doorPresenter = w.service->GetInteractables()->GetPresenter<game::DoorPresenter>(door);
    doorPresenter->Toggle(true);
    doorPresenter->Toggle(false);
    EXPECT_EQ(w.Heard(), (std::vector<Played>{{"DoorOpen_0", kDoorAt}, {"DoorClose_0", kDoorAt}}));

    const auto playerPresenter = w.service->GetPlayers()->GetPresenter(player);
    // Raises the event directly instead of charging oxygen, so the check covers just the reaction
    // and its position at the player.
    playerPresenter->OnPlayerOxygenChargedEvent.Raise(*playerPresenter);
    EXPECT_EQ(w.Heard(), (std::vector<Played>{{"OxygenCharge_0", kPlayerAt}}));

    const Vector3 marketAt{2, 1, 3};
    w.market->sellReaction.Raise(marketAt);
    EXPECT_EQ(w.Heard(), (std::vector<Played>{{"SellItems_0", marketAt}}));
}

// Per-unit subscriptions end with the unit's unregistration or with the system, so an event a
// unit raises during a scene's tear-down never reaches a system that is gone.
TEST(ReactionsSystem, NothingReachesTheSystemAfterItsDisposalOrAUnitAfterItsUnregistration) {
    // The first round removes the units and keeps the system, the second removes the system and
    // keeps the units. Silence is expected in both.
    for (const bool destroy : {false, true}) {
        ReactionsWorld w;
        auto& player = w.Unit("player", CategoryFlag::Player, kPlayerAt);
        auto& pipe = w.Item("pipe", kPipeAt);
        auto& flashlight = w.Item("flashlight", kRadioAt);
        auto& door = w.Unit("door", CategoryFlag::Interaction, kDoorAt, SubcategoryFlag::InteractionDoor);
        w.Frame();
        w.Start();
        // The inventory and presenters are fetched while the units are still registered, and these
        // pointers keep them alive, so their events can be raised after the units are gone.
        const auto inventory = w.Inventory(player);
        const auto doorPresenter = w.service->GetInteractables()->GetPresenter<game::DoorPresenter>(door);
        const auto playerPresenter = w.service->GetPlayers()->GetPresenter(player);
        const auto light = w.service->GetItems()->GetPresenter<game::FlashlightPresenter>(flashlight);
        // Energy well above the minimum, so the flashlight's silence later cannot be put down to
        // an empty battery.
        ContainerExtensions::GetEnergy(w.Model(flashlight)->stats)->Change(50.0f);
        w.Heard();

        if (destroy) {
            w.system->Dispose();
            w.system.reset();
        } else {
            // The units leave first; the system stays.
            engine::Object::Destroy(&door.GetGameObject());
            engine::Object::Destroy(&flashlight.GetGameObject());
            engine::Object::Destroy(&player.GetGameObject());
            // Lets the destroyed units unregister, which is what ends their subscriptions, before
            // their events are raised.
            w.Frame();
        }
        doorPresenter->OnOpened.Raise(*doorPresenter);
        light->OnEnabled.Raise(*light);
        playerPresenter->OnPlayerOxygenChargedEvent.Raise(*playerPresenter);
        // The pipe stays registered in both rounds, so its model can still be looked up; silence
        // must come from the ended subscription to the inventory.
        inventory->Add(w.Model(pipe));
        // Left out while the system is still running, because the market's subscription belongs to
        // no unit and the sound would rightly play.
        if (destroy) w.market->sellReaction.Raise(Vector3{});
        EXPECT_TRUE(w.Heard().empty()) << destroy;
    }
}

}  // namespace
