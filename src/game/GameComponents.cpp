#include "game/GameComponents.hpp"

#include "engine/core/ComponentRegistry.hpp"
#include "game/blocks/BrickController.hpp"
#include "game/blocks/BulletItemControl.hpp"
#include "game/blocks/BulletTranslate.hpp"
#include "game/blocks/CoinItemController.hpp"
#include "game/blocks/HearItemController.hpp"
#include "game/blocks/ItemBootController.hpp"
#include "game/blocks/QuestionController.hpp"
#include "game/blocks/StarItemController.hpp"
#include "game/bosses/Boss1.hpp"
#include "game/bosses/BossLevelManager.hpp"
// Boss 2
#include "game/bosses/Boss2.hpp"
#include "game/bosses/Boss2Control.hpp"
// Boss 3
#include "game/bosses/Boss3.hpp"
#include "game/dev/CameraShake.hpp"
#include "game/dev/DevScreenshots.hpp"
#include "game/enemies/ActiveAmazingMonster.hpp"
#include "game/enemies/AmazingMonster.hpp"
#include "game/enemies/BallMonsterController.hpp"
#include "game/enemies/BatMonsterController.hpp"
#include "game/enemies/BeeHomeControl.hpp"
#include "game/enemies/BeeMonsterControl.hpp"
#include "game/enemies/BuleMushroomMonster.hpp"
#include "game/enemies/MudMonsterController.hpp"
#include "game/enemies/MushroomController.hpp"
#include "game/enemies/RollEnemyControl.hpp"
// Jumping, shooting and biting enemies
#include "game/enemies/BananaControl.hpp"
#include "game/enemies/ChickenBulletController.hpp"
#include "game/enemies/ChickenMonsterController.hpp"
#include "game/enemies/FlowerEnemy.hpp"
#include "game/enemies/FrogMonsterController.hpp"
#include "game/enemies/MonkeyMonsterControl.hpp"
#include "game/enemies/SpiderMonsterController.hpp"
#include "game/enemies/TreeMonsterController.hpp"
#include "game/enemies/WallStop.hpp"
#include "game/level/AudioController.hpp"
#include "game/level/CameraFollow.hpp"
#include "game/level/CheckpointControl.hpp"
#include "game/level/GameController.hpp"
#include "game/level/GameDataController.hpp"
#include "game/level/HurtZoneControl.hpp"
#include "game/level/LoadingScreen.hpp"
#include "game/level/PauseManager.hpp"
#include "game/menus/AdsManager.hpp"
#include "game/menus/HomeControl.hpp"
#include "game/menus/HudIconAnchor.hpp"
#include "game/menus/InAppItem.hpp"
#include "game/menus/LeaderboardController.hpp"
#include "game/menus/LevelButton.hpp"
#include "game/menus/LevelManager.hpp"
#include "game/menus/Purchaser.hpp"
#include "game/menus/SettingsPanel.hpp"
#include "game/menus/ShopManager.hpp"
#include "game/menus/UpdatePopup.hpp"
#include "game/platforms/AxeController.hpp"
#include "game/platforms/BridgeControl.hpp"
#include "game/platforms/BrigdeController.hpp"
#include "game/platforms/EditorGrid.hpp"
#include "game/platforms/HelpController.hpp"
#include "game/platforms/LineRendererControl.hpp"
#include "game/platforms/RamieController.hpp"
#include "game/platforms/RedBridgeController.hpp"
#include "game/platforms/RopeChainController.hpp"
#include "game/platforms/RopeController.hpp"
#include "game/platforms/RunnerLevel.hpp"
#include "game/platforms/SawController.hpp"
#include "game/platforms/ScaleControl.hpp"
#include "game/platforms/SpringController.hpp"
#include "game/platforms/SpringJointController.hpp"
#include "game/platforms/Translate.hpp"
#include "game/platforms/TranslateControl.hpp"
#include "game/player/BootStateControl.hpp"
#include "game/player/BulletController.hpp"
#include "game/player/ObjectPooler.hpp"
#include "game/player/PlayerController.hpp"
#include "game/rules/RotateControl.hpp"

namespace game {

// The registry belongs to the caller and is filled through the reference; the function keeps no
// state of its own. The header only forward-declares the class, so the full definition has to be
// included here for the Register calls to compile.
void RegisterGameComponents(engine::ComponentRegistry& registry) {
    // Bricks, coins and bullet packs reach this one through AudioController::Instance(), without
    // naming a scene, and test the result for null, so they still work silently where there is no
    // instance.
    registry.Register<AudioController>();
    registry.Register<CameraFollow>();
    registry.Register<CheckpointControl>();
    // The pickups look up GameController and GameDataController per scene, with
    // Instance(GetScene()), and keep the pointers. They test the data controller for null before
    // adding to a counter, so a scene without it still lets the hero collect.
    registry.Register<GameController>();
    registry.Register<GameDataController>();
    registry.Register<HurtZoneControl>();
    registry.Register<LoadingScreen>();
    registry.Register<PauseManager>();
    registry.Register<AdsManager>();
    registry.Register<HudIconAnchor>();
    registry.Register<LeaderboardController>();
    registry.Register<LevelManager>();
    registry.Register<LevelButton>();
    registry.Register<ShopManager>();
    registry.Register<InAppItem>();
    registry.Register<Purchaser>();
    registry.Register<HomeControl>();
    registry.Register<UpdatePopup>();
    // Coins search their scene for this class by type and ask it IsMagnet() each frame until they
    // are collected. Without a player object the magnet pull is simply skipped.
    registry.Register<PlayerController>();
    registry.Register<ObjectPooler>();
    registry.Register<BulletController>();
    registry.Register<BootStateControl>();
    // A brick works with other objects of its scene: it looks up "ChildQuestions" by name to hold
    // its fragments, and its musMonster link has an effect only if that object carries a
    // MushroomController.
    registry.Register<BrickController>();
    registry.Register<QuestionController>();
    registry.Register<CoinItemController>();
    // BulletItemControl and BulletTranslate are meant to sit on the same object: BulletTranslate
    // finds the other with GetComponent in Start and stops bobbing once it reports the pack as
    // collected. Without it the bobbing never stops on its own.
    registry.Register<BulletItemControl>();
    registry.Register<BulletTranslate>();
    registry.Register<StarItemController>();
    registry.Register<HearItemController>();
    registry.Register<ItemBootController>();
    // This is the class that a breaking block looks for on its linked monster, to narrow the range
    // between MinX and MaxX. A linked monster without it is left alone.
    registry.Register<MushroomController>();
    // Ground enemies
    registry.Register<BuleMushroomMonster>();
    registry.Register<RollEnemyControl>();
    registry.Register<MudMonsterController>();
    registry.Register<WallStop>();
    // Jumping, shooting and biting enemies
    registry.Register<FrogMonsterController>();
    registry.Register<ChickenMonsterController>();
    registry.Register<ChickenBulletController>();
    registry.Register<MonkeyMonsterControl>();
    registry.Register<BananaControl>();
    registry.Register<FlowerEnemy>();
    // Flyers and the beehive
    registry.Register<BatMonsterController>();
    registry.Register<BeeMonsterControl>();
    registry.Register<BeeHomeControl>();
    registry.Register<BallMonsterController>();
    // Bosses and their arenas
    registry.Register<Boss1>();
    registry.Register<BossLevelManager>();
    // Boss 2
    registry.Register<Boss2>();
    // Boss2 and Boss2Control are two classes with a header each, so each needs its own line.
    registry.Register<Boss2Control>();
    // Boss 3
    registry.Register<Boss3>();
    // Developer aids: no shipped scene holds them.
    registry.Register<CameraShake>();
    registry.Register<DevScreenshots>();
    // Moving platforms.
    registry.Register<BridgeControl>();
    // BridgeControl and BrigdeController are separate classes despite the similar names, and the
    // spelling of the second is the one its class and header use. Neither line can stand in for
    // the other.
    registry.Register<BrigdeController>();
    registry.Register<RedBridgeController>();
    registry.Register<Translate>();
    // Translate, TranslateControl and the bullet pack's BulletTranslate are likewise three
    // different classes.
    registry.Register<TranslateControl>();
    registry.Register<RopeChainController>();
    registry.Register<SpringJointController>();
    registry.Register<LineRendererControl>();
    registry.Register<RopeController>();
    registry.Register<SpringController>();
    registry.Register<RunnerLevel>();
    registry.Register<RotateControl>();
    registry.Register<ScaleControl>();
    // Hazards and level aids.
    registry.Register<SawController>();
    registry.Register<AxeController>();
    registry.Register<RamieController>();
    registry.Register<EditorGrid>();
    registry.Register<HelpController>();
    // Hanging and ambushing enemies.
    registry.Register<SpiderMonsterController>();
    registry.Register<TreeMonsterController>();
    registry.Register<AmazingMonster>();
    // AmazingMonster and ActiveAmazingMonster come from separate headers and are registered
    // separately.
    registry.Register<ActiveAmazingMonster>();
    // Player settings, on the home screen and in the pause menu.
    registry.Register<SettingsPanel>();
}

} // namespace game
