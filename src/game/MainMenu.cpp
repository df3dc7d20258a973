#include "game/MainMenu.h"

#include "game/GameApp.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace tv {

void MainMenu::LoadLevel(std::string name) {
    // A name the table does not know would leave the indicator up over a menu that stays.
    if (!engine().sceneEntry(name)) {
        engine().loadScene(name);  // logs the unknown name
        return;
    }
    if (Loading) Loading->setActive(true);
    engine().loadScene(name);
}

void MainMenu::Exit() { quitGame(engine()); }

}  // namespace tv
