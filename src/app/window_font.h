#pragma once
// The face the window's captions are drawn in. The fixed places of the window were laid out
// for a narrow sans face; where it is not installed, another face (condensed further when
// need be) takes its place so that every caption still fits.

#include <QFont>
#include <QSize>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace picon {

// The face the captions were laid out for (Debian: fonts-dejavu-extra).
inline constexpr const char* kWindowFace = "DejaVu Sans Condensed";

// One caption of the window and the room its widget gives it.
struct WindowCaption {
    QString widget;  // object name, for messages
    QString text;
    int pixels = 11;
    bool bold = false;
    QSize room;
    bool wraps = false;
};

struct WindowFace {
    QString family;
    int stretch = QFont::AnyStretch;  // a percentage below 100 condenses the face
    bool fallback = false;            // kWindowFace is not installed
};

// The captions of every page of the window (labels, check boxes, buttons, group boxes),
// each with its widget's font size and the room inside its fixed place.
std::vector<WindowCaption> WindowCaptions(const QWidget& pages);

// A caption fits when it is drawn whole inside its room with the face at its size.
bool CaptionFits(const WindowCaption& caption, const WindowFace& face);

// kWindowFace when `installed` lists it. Otherwise the first installed face of a short list
// of narrow and common sans faces in which every caption fits; when none fits, the first of
// them that is installed (or the platform's default face), condensed just enough.
WindowFace ChooseWindowFace(const QStringList& installed,
                            const std::vector<WindowCaption>& captions);

// Adds the faces shipped in the folder `folder` (the Windows build carries the window's face in
// fonts/ beside the program, as Windows has none of DejaVu's) to the faces the program can
// use; nothing when there is no such folder.
void AddShippedFaces(const QString& folder);

// What the program tells on stderr when it had to fall back; empty otherwise.
QString WindowFaceNotice(const WindowFace& face);

}  // namespace picon
