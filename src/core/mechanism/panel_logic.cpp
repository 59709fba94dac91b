// The control panel's handlers that need no window: start texts and flags, the derived top of
// the world window and the four option toggles.

#include "core/mechanism/panel_logic.h"

#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"
#include "core/raster/plane.h"
#include "core/numbers/two_decimal.h"

namespace rollograph {

FieldTexts::FieldTexts()
{
    for (std::size_t i = 0; i < kFieldCount; ++i) text[i] = kStartTexts[i];
}

void SetStartFlags(Mechanism& mechanism)
{
    mechanism.Inside1 = false;
    mechanism.Inside2 = true;
    mechanism.Plus1 = true;
    mechanism.Plus2 = true;
}

std::string SetY2(Plane& plane, const FieldTexts& fields, int clientWidth, int clientHeight)
{
    plane.X1 = ReadField(fields[Field::EditX1]);
    plane.X2 = ReadField(fields[Field::EditX2]);
    plane.Y1 = ReadField(fields[Field::EditY1]);

    // The top that gives one world unit as many pixels up as across.
    const Ext width = clientWidth, height = clientHeight;
    const Ext span = static_cast<Ext>(plane.X2) - plane.X1;
    plane.Y2 = Store(Divide(height * span, width) + plane.Y1);
    return TwoDecimals(plane.Y2);
}

namespace {

constexpr std::array<ToggleInfo, kToggleCount> kToggles = { {
    { "SetUvnitrR1", "StaticText12", "1. Circ Out" },
    { "SetUvnitrR2", "StaticText3", "2. Circ In" },
    { "SetSmysl1", "StaticText18", " +" },
    { "SetSmysl2", "StaticText19", " +" },
} };

bool& FlagOf(Mechanism& mechanism, Toggle toggle)
{
    switch (toggle) {
    case Toggle::SetUvnitrR1: return mechanism.Inside1;
    case Toggle::SetUvnitrR2: return mechanism.Inside2;
    case Toggle::SetSmysl1: return mechanism.Plus1;
    case Toggle::SetSmysl2: break;
    }
    return mechanism.Plus2;
}

} // namespace

const ToggleInfo& Info(Toggle toggle) { return kToggles[static_cast<std::size_t>(toggle)]; }

std::string_view RunToggle(Mechanism& mechanism, Toggle toggle)
{
    bool& flag = FlagOf(mechanism, toggle);
    flag = !flag;
    // The captions the toggles set have no blank after the period, unlike the start captions.
    switch (toggle) {
    case Toggle::SetUvnitrR1: return flag ? "1.Circ In" : "1.Circ Out";
    case Toggle::SetUvnitrR2: return flag ? "2.Circ In" : "2.Circ Out";
    case Toggle::SetSmysl1:
    case Toggle::SetSmysl2: break;
    }
    return flag ? " +" : " -";
}

} // namespace rollograph
