/*
 * Picks a font face in which the window's captions fit their fixed places. WindowCaptions records
 * each caption's text, font size and room; ChooseWindowFace tries faces against that list through
 * CaptionFits, and WindowFaceNotice words the result. Faces added by AddShippedFaces count only if
 * that happens before the list of installed families is taken.
 */
#include "app/window_font.h"

#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include "app/wrap_check_box.h"

namespace picon {

namespace {

// Tried in this order when kWindowFace is missing: narrow faces first, then the common ones.
const char* const kFallbackFaces[] = {"Liberation Sans Narrow",
                                      "Arial Narrow",
                                      "DejaVu Sans",
                                      "Liberation Sans",
                                      "Noto Sans",
                                      "Arial",
                                      "FreeSans",
                                      "Nimbus Sans"};

// Condensing below this makes the captions hard to read; the narrowest that fits is taken.
constexpr int kNarrowestStretch = 60;

// Stops at the first caption that does not fit; an empty list fits any face.
bool AllFit(const std::vector<WindowCaption>& captions, const WindowFace& face) {
    for (const WindowCaption& caption : captions) {
        if (!CaptionFits(caption, face)) return false;
    }
    return true;
}

}  // namespace

// Searches all descendants of `pages`, at any depth. Room comes from the widgets' present sizes,
// so they must have their final geometry and fonts before this is called.
std::vector<WindowCaption> WindowCaptions(const QWidget& pages) {
    std::vector<WindowCaption> captions;
    for (QWidget* w : pages.findChildren<QWidget*>()) {
        WindowCaption caption;
        caption.widget = w->objectName();
        caption.room = w->size();
        if (auto* label = qobject_cast<QLabel*>(w)) {
            caption.text = label->text();
            // A label draws inside its frame and margins, so the contents rectangle is the real
            // room, not the widget's size.
            caption.room = label->contentsRect().size();
            caption.wraps = label->wordWrap();
        } else if (auto* box = qobject_cast<QCheckBox*>(w)) {
            QStyleOptionButton option;
            option.initFrom(box);
            caption.text = box->text();
            // The indicator and the gap after it use up part of the width; both are asked of the
            // box's own style, as they differ between styles.
            caption.room.rwidth() -=
                box->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, box) +
                box->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, box);
            caption.wraps = qobject_cast<WrapCheckBox*>(w) != nullptr;
        } else if (auto* button = qobject_cast<QPushButton*>(w)) {
            caption.text = button->text();
            caption.room.rwidth() -= 4;  // the bevel on both sides
        } else if (auto* group = qobject_cast<QGroupBox*>(w)) {
            caption.text = group->title();
        }
        // Also drops widgets of other kinds, whose text was never filled in above.
        if (caption.text.isEmpty()) continue;
        // pixelSize() is -1 for a font set in points; such a caption is measured at 11 pixels.
        caption.pixels = w->font().pixelSize() > 0 ? w->font().pixelSize() : 11;
        caption.bold = w->font().bold();
        captions.push_back(std::move(caption));
    }
    return captions;
}

bool CaptionFits(const WindowCaption& caption, const WindowFace& face) {
    QFont font(face.family);
    font.setPixelSize(caption.pixels);
    font.setBold(caption.bold);
    font.setStretch(face.stretch);
    // The height of 10000 leaves wrapped text free to grow downwards, so the true height is
    // measured and then compared. A caption wrapping to three lines of 13 pixels needs 39 and
    // fails in a room 30 high. The width is compared as well, because a single long word can stick
    // out of the room even with wrapping.
    const QRect need =
        QFontMetrics(font).boundingRect(QRect(QPoint(0, 0), QSize(caption.room.width(), 10000)),
                                        caption.wraps ? Qt::TextWordWrap : 0, caption.text);
    return need.width() <= caption.room.width() && need.height() <= caption.room.height();
}

WindowFace ChooseWindowFace(const QStringList& installed,
                            const std::vector<WindowCaption>& captions) {
    const QString preferred = QString::fromLatin1(kWindowFace);
    // The preferred face is taken without measuring, with no stretch and with fallback left false.
    if (installed.contains(preferred, Qt::CaseInsensitive)) return {preferred};

    QString first;
    for (const char* name : kFallbackFaces) {
        const QString family = QString::fromLatin1(name);
        if (!installed.contains(family, Qt::CaseInsensitive)) continue;
        const WindowFace face{family, QFont::AnyStretch, true};
        if (AllFit(captions, face)) return face;
        // Remembers the earliest installed face of the list, the one to be condensed if no face
        // fits as it is.
        if (first.isEmpty()) first = family;
    }
    if (first.isEmpty()) first = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
    WindowFace face{first, QFont::AnyStretch, true};
    // For a face from the list this repeats a failed test, but for the platform's default face it
    // is the first one.
    if (AllFit(captions, face)) return face;
    // Synthetic condensing keeps the face's look; take the widest stretch at which all fit.
    for (int stretch = 99; stretch >= kNarrowestStretch; --stretch) {
        // Going down one percent at a time makes the first hit the widest: a result of 87 means
        // that 99 to 88 were too wide. If even 60 fails, the face leaves the loop with stretch 60.
        face.stretch = stretch;
        if (AllFit(captions, face)) return face;
    }
    return face;  // still too wide at the narrowest: the least that can be done
}

// A missing folder yields an empty list, so the loop does nothing. A file that Qt cannot load is
// passed over without a message.
void AddShippedFaces(const QString& folder) {
    const QDir faces(folder);
    for (const QString& file :
         faces.entryList({QStringLiteral("*.ttf")}, QDir::Files, QDir::Name)) {
        QFontDatabase::addApplicationFont(faces.filePath(file));
    }
}

QString WindowFaceNotice(const WindowFace& face) {
    if (!face.fallback) return {};
    QString text = QStringLiteral(
                       "picon-converter: the window's font \"%1\" is not installed "
                       "(Debian package fonts-dejavu-extra); using \"%2\"")
                       .arg(QString::fromLatin1(kWindowFace), face.family);
    // AnyStretch marks a face used at its natural width, so no percentage is reported for it.
    if (face.stretch != QFont::AnyStretch) {
        text += QStringLiteral(" condensed to %1%").arg(face.stretch);
    }
    return text;
}

}  // namespace picon
