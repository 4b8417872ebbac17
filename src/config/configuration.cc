#include "config/configuration.h"

#include "config/line_reader.h"
#include "platform/platform.h"

namespace quorbel {

Configuration read_configuration(Platform& platform) {
  const std::unique_ptr<InputFile> file = platform.open_for_reading("QUORBEL.CFG");
  LineReader reader(*file);
  Configuration configuration;
  configuration.board_name = reader.read_line();
  configuration.second_line = reader.read_line();
  configuration.users_dir = reader.read_line();
  configuration.screen_base = reader.read_line();
  configuration.top_line = reader.read_line();
  configuration.bottom_line = reader.read_line();
  return configuration;
}

}  // namespace quorbel
