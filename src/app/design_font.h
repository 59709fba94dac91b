#pragma once
// The design's fonts, which both windows carry: the face the design names first, then faces of
// the same kind that this system may have. Sizes are pixels of character height.

#include <QFont>
#include <QString>

namespace rollograph::app {

// The windows' own font (10 pixels) and the panel's captions.
QFont SansFont(int pixels);
// The copyright sign's face.
QFont SymbolFont(int pixels);
// The small print beside the sign.
QFont SmallFont(int pixels);

// The copyright sign in `font`. A symbol-encoded face such as Symbol keeps the sign at the code
// of its own encoding (0xE3, the sans-serif form), where a Unicode face has U+00A9.
QString CopyrightSign(const QFont& font);

} // namespace rollograph::app
