// Text from files, names and the system made safe to show on an operator's
// terminal or in a log: nothing in it can be taken as a control.
#pragma once

#include <string>
#include <string_view>

namespace quorbel {

// `text` with every control byte (C0, DEL), every C1 control written in UTF-8 and
// every byte that is not part of well-formed UTF-8 written as \xHH. Printable
// ASCII and other well-formed UTF-8 stay as they are.
std::string escaped_text(std::string_view text);

}  // namespace quorbel
