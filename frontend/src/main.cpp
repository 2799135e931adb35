#include <memory>

#include "game_files.h"
#include "open_emulator.h"
#include "sdl_app.h"

int main() {
  const std::unique_ptr<GameFiles> files = make_game_files();
  return run_desktop({open_emulator, make_empty_emulator, *files});
}
