#include "app/design_font.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QStringList>

namespace rollograph::app {
namespace {

QFont DesignFont(const QStringList& families, int pixels)
{
    QFont font;
    font.setFamilies(families);
    font.setPixelSize(pixels);
    return font;
}

} // namespace

QFont SansFont(int pixels)
{
    return DesignFont({ "MS Sans Serif", "Nimbus Sans", "Liberation Sans", "DejaVu Sans" }, pixels);
}

QFont SymbolFont(int pixels) { return DesignFont({ "Symbol", "Standard Symbols PS", "DejaVu Sans" }, pixels); }

QFont SmallFont(int pixels)
{
    return DesignFont({ "Small Fonts", "Nimbus Sans Narrow", "Nimbus Sans", "DejaVu Sans" }, pixels);
}

QString CopyrightSign(const QFont& font)
{
    // QFontInfo names the family really matched, not the one asked for: with DejaVu Sans standing
    // in for Symbol, the result must be the Unicode sign.
    const QString family = QFontInfo(font).family();
    if (QFontDatabase::writingSystems(family).contains(QFontDatabase::Symbol)) return QString(QChar(0xE3));
    return QStringLiteral("\u00A9");
}

} // namespace rollograph::app
