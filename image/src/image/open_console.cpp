#include "image/open_console.h"

#include "image/game_image.h"

Result<std::unique_ptr<Cpu>> open_console(const std::string& path, Pipes pipes) {
  using Opened = Result<std::unique_ptr<Cpu>>;
  auto bytes = open_game_image(path, pipes);
  if (!bytes) return Opened::failure(bytes.error());
  auto created = Cpu::create(bytes.value());
  if (!created) return Opened::failure(created.error());
  return std::make_unique<Cpu>(std::move(created).value());
}
