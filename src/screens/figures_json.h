// The figures of a run for scripts, as one JSON object (docs/figures.schema.json
// describes it): the board, the day, the twelve groups, the users counted and
// left out, the average age and the bulletin files.
#pragma once

#include <string>

#include "screens/bulletin_figures.h"

namespace quorbel {

// UTF-8 JSON text ending in a line end. The board name is read as code page
// 437; a path is taken as it is when it is UTF-8 already, else as code page 437.
std::string figures_json(const BulletinFigures& figures);

}  // namespace quorbel
