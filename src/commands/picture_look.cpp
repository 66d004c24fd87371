/*
 * Maps the background words and box items to PiconBackground by their position, and joins the
 * user's choices into one look.
 */
#include "commands/picture_look.h"

namespace picon {

std::optional<PiconBackground> BackgroundOfWord(std::string_view word) {
    for (size_t i = 0; i < kBackgroundWords.size(); ++i) {
        // The index becomes the enum's value: "white" is at 1 and gives the enumerator of value 1.
        if (word == kBackgroundWords[i]) return static_cast<PiconBackground>(i);
    }
    return std::nullopt;
}

PiconBackground BackgroundOfItem(int index) {
    if (index < 0 || static_cast<size_t>(index) >= kBackgroundLabels.size())
        return PiconBackground::Auto;
    return static_cast<PiconBackground>(index);
}

PictureLook ChosenLook(bool resize, bool keepAspect, PiconBackground background) {
    return {.resize = resize, .keepAspect = resize && keepAspect, .background = background};
}

}  // namespace picon
