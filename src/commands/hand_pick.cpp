/*
 * Gives the current channel a picture in two steps: KeepHandPicture returns the path to use, then
 * PickPiconByHand applies it. The second step's error is passed on even when the pick succeeded.
 */
#include "commands/hand_pick.h"

#include "base/picon_error.h"
#include "choices/hand_picons.h"
#include "commands/browser.h"

namespace picon {

HandPickResult PickPictureByHand(ParseTables& tables, const std::string& picture) {
    HandPickResult result;
    std::string kept;
    try {
        kept = KeepHandPicture(tables.BaseDir, picture);
    } catch (const PiconError& e) {
        result.error = e.what();
        return result;
    }
    bool done = false;
    result.error = PickPiconByHand(tables, kept, &done);
    result.picked = done;
    return result;
}

}  // namespace picon
