// The bulletin as one self-contained HTML5 page: the ANSI screen drawn as text
// on its 80-column grid in the sixteen screen colours, with the figures also
// in a table for screen readers. Inline CSS only: no script, nothing fetched.
#pragma once

#include <string>
#include <string_view>

#include "screens/bulletin_figures.h"

namespace quorbel {

// `ansi_screen`: the composed ANSI screen without a SAUCE record.
std::string web_page(const BulletinFigures& figures, std::string_view ansi_screen);

}  // namespace quorbel
