#pragma once
// Why a picture cannot be shown, in the window's language. The decoders speak English (libpng,
// libjpeg and the export's own checks, whose texts the export's messages keep); the window's
// own messages about a picture say it in Russian.

#include <string>
#include <string_view>

namespace picon {

// The reason in Russian: "файл обрезан", "повреждены данные (CRC)", "нет такой записи
// палитры"... A reason that says little by itself keeps the decoder's text in parentheses
// ("повреждена структура PNG (IEND: out of place)"); one in Russian already stays as it is.
std::string RussianReason(std::string_view reason);

}  // namespace picon
