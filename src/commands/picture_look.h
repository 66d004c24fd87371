#pragma once
// The look of the receiver's pictures as the user chooses it: on the settings page («Изменить
// размер пикона...», «Сохранять пропорции», «Фон прозрачных пиконов») or with the batch
// command's --keep-size, --keep-aspect and --background. The window's items and the batch
// command's words for the background come from here, in the order of PiconBackground.

#include <array>
#include <optional>
#include <string_view>

#include "export/spark_picture.h"

namespace picon {

// The words of --background.
inline constexpr std::array<std::string_view, 3> kBackgroundWords = {"auto", "white", "black"};

// The items of the settings page's background box.
inline constexpr std::array<std::string_view, 3> kBackgroundLabels = {
    "белый, светлые — на чёрном", "всегда белый", "всегда чёрный"};

// The background a word of --background names; none for any other word.
std::optional<PiconBackground> BackgroundOfWord(std::string_view word);

// The background of an item of the settings page's box; Auto for an index out of range.
PiconBackground BackgroundOfItem(int index);

// The look of these choices. The proportions are kept only in bringing a picture to
// 204 x 126: without resizing every picture keeps its own anyway.
PictureLook ChosenLook(bool resize, bool keepAspect, PiconBackground background);

}  // namespace picon
