#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "PlayerBodyFixture.h"

namespace {

using namespace playertest;

// A body built on the single-player one the way a peer's variant is: its own part made after the
// base constructor, disposed before the base's, and the local flag, the motor and the skin its own.
class RemoteBody final : public game::PlayerCharacterSinglePlayer {
public:
    RemoteBody(game::PlayerCharacterView& view, std::shared_ptr<game::UnitService> units,
               std::shared_ptr<game::InventoryService> inventories, std::vector<std::string>& log)
        : PlayerCharacterSinglePlayer(view, std::move(units), std::move(inventories), nullptr, nullptr),
          _log(log) {
        // The base has built every part, the inventory the online reader follows among them.
        _log.push_back(_inventory && _controller ? "constructed over the base's parts" : "constructed early");
        ShowSkinCameraObstacles();
        view.Motor()->SetEnabled(false);
    }

    bool IsLocalPlayer() override { return false; }

    void Dispose() override {
        _log.push_back(_inventory->GetController() ? "disposed with the inventory bound" : "disposed late");
        PlayerCharacterSinglePlayer::Dispose();
        _log.push_back(_inventory->GetController() ? "base left the inventory bound"
                                                   : "base unbound the inventory");
    }

private:
    std::vector<std::string>& _log;
};

struct RemoteFactory final : game::IPlayerCharacterFactory {
    RemoteFactory(PlayerWorld& world, std::vector<std::string>& log) : w(world), log(log) {}
    std::unique_ptr<game::IPlayerCharacter> Create(game::PlayerCharacterView& view) override {
        return std::make_unique<RemoteBody>(view, w.service, w.inventories, log);
    }
    PlayerWorld& w;
    std::vector<std::string>& log;
};

TEST(PlayerBodyVariant, ADerivedBodyBuildsOnTheBaseAndDisposesBeforeIt) {
    PlayerWorld w;
    std::vector<std::string> log;
    RemoteFactory factory(w, log);
    game::PlayerCharacterView& view = w.Body();
    w.Frame();  // the player and its inventory exist before the body is built
    view.Construct(factory);
    w.Frame();

    EXPECT_FALSE(view.IsLocalPlayer());
    EXPECT_FALSE(view.Motor()->IsEnabled())
        << "the derived constructor runs after the base enabled the motor";
    EXPECT_TRUE(view.SkinCameraObstacles()[0].Get()->IsDrawn());

    ASSERT_TRUE(view.GetInventory().GetController());
    engine::GameObject& body = view.GetGameObject();
    engine::Object::Destroy(&view);  // the body alone: the unit and its inventory stay
    w.Frame();
    EXPECT_EQ(log,
              (std::vector<std::string>{"constructed over the base's parts",
                                        "disposed with the inventory bound", "base unbound the inventory"}));
}

}  // namespace
