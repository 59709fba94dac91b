// The closing turns of a figure, exactly.
//
// Per frame circle 1 rolls the arc u = pi/20 along the course. With s1 = +-1 (Plus1) and
// s2 = -(V2/V1), negated when Plus2 is false (circle 2's arc per frame in units of u), every
// part of the mechanism turns by a rational multiple of u per frame:
//   circle 1's centre about the origin    fa = s1/R
//   circle 1 as a body                    w1 = s1/R -+ s1/r1   (- inside the course)
//   circle 2's centre about circle 1's    fb = w1 + s2/r1
//   circle 2 as a body, and its pen arm   fc = fb -+ s2/r2     (- inside circle 1)
// Starting on the x axis, the pen after k frames is, as a complex number,
//   a e^(i fa k u) + b e^(i fb k u) + c e^(i fc k u)
// with a = R +- r1, b = r1 +- r2, c = +-p r2. Rates that agree modulo a full turn (40) give
// the same frame sequence, so their amplitudes add; what stays turning repeats exactly when
// every k fc / 40 is whole: k is the least common multiple of the denominators.

#include "core/mechanism/closing.h"

#include "core/numbers/field_reader.h"
#include "core/numbers/fp.h"
#include "core/mechanism/mechanism.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <map>
#include <string_view>

namespace rollograph {

namespace {

// What each field holds, as the reasons name it.
constexpr std::string_view kFieldMeanings[kFieldCount] = {
    "the left edge of the world window",
    "the right edge of the world window",
    "the bottom edge of the world window",
    "the top edge of the world window",
    "the radius of the course",
    "the radius of circle 1",
    "the radius of circle 2",
    "the length of the pen",
    "the number of turns",
    "the speed of circle 1",
    "the speed of circle 2",
};

// Frames of a full turn at a rate of 1 (in units of u).
constexpr long kFullTurn = 40;
// A rotation by 2^63 radians or more is no rotation in the plane's arithmetic (its sine and
// cosine are taken as 0). In units of u that is 2^63 * 20 / pi, about 5.9e19; stay below.
const mpq_class kMaxRate(mpz_class(1) << 65);
// Circle 2's step is stored as a double: its ratio to u must stay well inside that range.
const mpq_class kMaxStepRatio(mpz_class(1) << 1026);
// Lengths the set-up adds up must stay well inside the double range.
const mpq_class kMaxLength(mpz_class(1) << 1020);
// Pixel coordinates are 32-bit.
constexpr Ext kPixelMin = -2147483648.0L, kPixelMax = 2147483647.0L;

// Ends the computation with its reason.
struct CannotTell {
    std::string reason;
};

// A well-formed field text: (-1)^negative * digits * 10^scale, digits without leading or
// trailing zeros (empty for zero).
struct Decimal {
    bool negative = false;
    std::string digits;
    int64_t scale = 0;
};

// The field reader's grammar, all of it and nothing after it. An empty text is zero.
std::optional<Decimal> ParseWellFormed(std::string_view text)
{
    Decimal d;
    if (text.empty()) return d;
    const std::optional<DecimalPrefix> parsed = ParseDecimalPrefix(text);
    if (!parsed || parsed->end != text.size()) return std::nullopt;
    d.negative = parsed->negative;
    const std::string digits = std::string(parsed->integer) + std::string(parsed->fraction);
    const std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return d;
    const std::size_t last = digits.find_last_not_of('0');
    d.digits = digits.substr(first, last + 1 - first);
    d.scale = parsed->exponent - static_cast<int64_t>(parsed->fraction.size()) +
              static_cast<int64_t>(digits.size() - 1 - last);
    return d;
}

mpq_class TimesPowerOfTen(const mpz_class& n, int64_t scale)
{
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, static_cast<unsigned long>(scale < 0 ? -scale : scale));
    mpq_class q = scale >= 0 ? mpq_class(n * power) : mpq_class(n, power);
    q.canonicalize();
    return q;
}

// The field's exact value and the double the set-up stores. A value below the double range
// counts as the 0 that the set-up stores.
struct FieldValue {
    mpq_class exact;
    double stored = 0;
};

FieldValue ReadExact(const FieldTexts& fields, Field field)
{
    const std::string& text = fields[field];
    const std::string meaning(kFieldMeanings[static_cast<int>(field)]);
    const std::optional<Decimal> parsed = ParseWellFormed(text);
    if (!parsed) throw CannotTell { meaning + " is not a number" };
    FieldValue v;
    try {
        v.stored = ReadField(text);
    } catch (const FpError&) {
        throw CannotTell { meaning + " is too large" };
    }
    // A non-zero double bounds the scale to a few hundred, whatever exponent the text has.
    if (v.stored == 0) return v;
    v.exact = TimesPowerOfTen(mpz_class(parsed->digits), parsed->scale);
    if (parsed->negative) v.exact = -v.exact;
    return v;
}

// The pixel mapping that the set-up's SetWindow makes of the world window.
struct Mapping {
    Ext scaleX = 0, scaleY = 0, offsetX = 0, offsetY = 0;
};

Mapping MapWindow(double x1, double x2, double y1, double y2, int width, int height)
{
    const Ext dx = static_cast<Ext>(x2) - x1, dy = static_cast<Ext>(y2) - y1;
    if (dx == 0) throw CannotTell { "the world window has no width" };
    if (dy == 0) throw CannotTell { "the world window has no height" };
    try {
        Mapping m;
        m.scaleX = Store(Divide(width, dx));
        m.scaleY = Store(Divide(height, dy));
        m.offsetX = Store(-static_cast<Ext>(x1) * m.scaleX);
        m.offsetY = Store(static_cast<Ext>(y2) * m.scaleY);
        return m;
    } catch (const FpError&) {
        throw CannotTell { "the world window is out of range" };
    }
}

// Every point of the figure lies within reach of the origin; its pixel must stay 32-bit.
void CheckPixels(const Mapping& m, Ext reach)
{
    const Ext spanX = std::fabs(m.scaleX) * reach, spanY = std::fabs(m.scaleY) * reach;
    if (m.offsetX - spanX < kPixelMin || m.offsetX + spanX > kPixelMax
        || m.offsetY - spanY < kPixelMin || m.offsetY + spanY > kPixelMax) {
        throw CannotTell { "the figure reaches beyond the pixel range" };
    }
}

// The fractional part of a rate's turns per frame, rate / 40, in [0, 1).
mpq_class TurnFraction(const mpq_class& rate)
{
    mpq_class turns = rate / kFullTurn;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), turns.get_num_mpz_t(), turns.get_den_mpz_t());
    return turns - whole;
}

ClosingTurns Compute(const FieldTexts& fields, const Mechanism& mechanism)
{
    // In the set-up's order of reading; EditN plays no part.
    const FieldValue x1 = ReadExact(fields, Field::EditX1);
    const FieldValue x2 = ReadExact(fields, Field::EditX2);
    const FieldValue y1 = ReadExact(fields, Field::EditY1);
    const FieldValue y2 = ReadExact(fields, Field::EditY2);
    const Bitmap& image = mechanism.Draw2D.Image();
    const Mapping mapping =
        MapWindow(x1.stored, x2.stored, y1.stored, y2.stored, image.Width(), image.Height());
    const FieldValue course = ReadExact(fields, Field::EditR0);
    const mpq_class& R = course.exact;
    const mpq_class r1 = ReadExact(fields, Field::EditR1).exact;
    const mpq_class r2 = ReadExact(fields, Field::EditR2).exact;
    const mpq_class p = ReadExact(fields, Field::EditP).exact;
    const mpq_class v1 = ReadExact(fields, Field::EditV1).exact;
    const mpq_class v2 = ReadExact(fields, Field::EditV2).exact;

    if (R == 0) throw CannotTell { "the radius of the course is zero" };
    if (r1 == 0) throw CannotTell { "the radius of circle 1 is zero" };
    if (r2 == 0) throw CannotTell { "the radius of circle 2 is zero" };
    if (v1 == 0) throw CannotTell { "the speed of circle 1 is zero" };

    // The start configuration on the x axis: circle 1's centre, circle 2's centre from it, the
    // pen from circle 2's centre. A side is +1 for a circle outside, -1 for one inside.
    const int side1 = mechanism.Inside1 ? -1 : 1, side2 = mechanism.Inside2 ? -1 : 1;
    const mpq_class a = R + side1 * r1;
    const mpq_class b = r1 + side2 * r2;
    const mpq_class c = side2 * p * r2;
    if (abs(R) + 2 * abs(r1) + 2 * abs(r2) + abs(c) >= kMaxLength) {
        throw CannotTell { "the figure is too large" };
    }

    const int s1 = mechanism.Plus1 ? 1 : -1;
    const mpq_class s2 = (mechanism.Plus2 ? -1 : 1) * v2 / v1;
    if (abs(s2) >= kMaxStepRatio) throw CannotTell { "the speeds are out of proportion" };
    // The rotations of one frame: Step1 / R, Step1 / r1, Step2 / r1 and Step2 / r2.
    for (const mpq_class& rate : { mpq_class(1 / R), mpq_class(1 / r1), mpq_class(s2 / r1),
                                   mpq_class(s2 / r2) }) {
        if (abs(rate) >= kMaxRate) throw CannotTell { "a circle turns too far in one frame" };
    }

    const mpq_class arm = std::max<mpq_class>(abs(c), abs(r2));  // pen, or circle 2's rim
    const mpq_class reach = std::max<mpq_class>(abs(R), abs(a) + abs(b) + arm);
    CheckPixels(mapping, reach.get_d());

    const mpq_class fa = s1 / R;
    const mpq_class w1 = fa + side1 * s1 / r1;
    const mpq_class fb = w1 + s2 / r1;
    const mpq_class fc = fb + side2 * s2 / r2;

    // Amplitudes by the fraction of a turn their term advances per frame.
    std::map<mpq_class, mpq_class> terms;
    terms[TurnFraction(fa)] += a;
    terms[TurnFraction(fb)] += b;
    terms[TurnFraction(fc)] += c;

    mpz_class frames = 1;
    bool moves = false;
    for (const auto& [fraction, amplitude] : terms) {
        if (fraction == 0 || amplitude == 0) continue;
        moves = true;
        mpz_lcm(frames.get_mpz_t(), frames.get_mpz_t(), fraction.get_den_mpz_t());
    }
    if (!moves) throw CannotTell { "the pen stands still" };

    ClosingTurns result;
    result.turns = mpq_class(frames) / (kFullTurn * abs(R));
    if (result.turns > kClosingTurnLimit) {
        result.kind = ClosingTurns::Kind::NotWithinLimit;
        result.turns = 0;
        return result;
    }
    result.kind = ClosingTurns::Kind::Closes;
    result.frames = frames;
    result.course = course.stored;
    return result;
}

// The exact decimal of q when it has one: "3.5", "-0.25", "12".
std::optional<std::string> ExactDecimal(const mpq_class& q)
{
    mpz_class rest = q.get_den();
    const unsigned long twos = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(2).get_mpz_t());
    const unsigned long fives = mpz_remove(rest.get_mpz_t(), rest.get_mpz_t(), mpz_class(5).get_mpz_t());
    if (rest != 1) return std::nullopt;
    const unsigned long places = std::max(twos, fives);
    mpz_class power;
    mpz_ui_pow_ui(power.get_mpz_t(), 10, places);
    const mpz_class scaled = abs(q.get_num()) * power / q.get_den();
    std::string digits = scaled.get_str();
    if (digits.size() <= places) digits.insert(0, places + 1 - digits.size(), '0');
    if (places > 0) digits.insert(digits.size() - places, 1, '.');
    return q < 0 ? "-" + digits : digits;
}

// The double nearest q, ties to even.
double NearestDouble(const mpq_class& q)
{
    const double toward = q.get_d();  // rounds toward zero
    const double away = std::nextafter(toward, q < 0 ? -HUGE_VAL : HUGE_VAL);
    const mpq_class errToward = abs(q - mpq_class(toward)), errAway = abs(q - mpq_class(away));
    if (errToward != errAway) return errToward < errAway ? toward : away;
    uint64_t bits;
    std::memcpy(&bits, &toward, sizeof bits);
    return (bits & 1) == 0 ? toward : away;
}

// The decimal digits · 10^exponent written out in full, without an exponent.
std::string PlainDecimal(uint64_t digits, int exponent)
{
    return *ExactDecimal(TimesPowerOfTen(mpz_class(static_cast<unsigned long>(digits)), exponent));
}

// The animation's end test, as it runs with the figure's course: after frame f it ends when
// |Travel_f| > (2 pi RCourse) Turns, where Travel_f is the arc of f frames, summed frame by
// frame and stored as a double after each addition, and 2 pi has a 64-bit mantissa. For the
// closed figure it must end after frame k + 1: the draw passes of frames 1 ... k + 1 put down
// the pen points p0 ... pk, and the k segments between them end at pk = p0. One frame fewer
// leaves the closing segment out; one more starts to erase the first segment with the
// inverting pen. The arc grows with every frame, so only Travel_k and Travel_k+1 matter.
class EndTest {
public:
    // Sums the arc up to k + 1 frames: k + 1 additions, so k must stay within the frame limit.
    // The sign of the course radius and of the step are left out: both flip the product and
    // the sum, and the turns take the course's sign.
    EndTest(double course, long k) : perTurn_(kTwoPi * std::fabs(static_cast<Ext>(course)))
    {
        double travel = 0;
        for (long f = 1; f <= k; ++f) travel = Store(static_cast<Ext>(travel) + kStep1);
        afterK_ = travel;
        afterNext_ = Store(static_cast<Ext>(travel) + kStep1);
    }

    // True when Turns read from `text` (without the course's sign) gives exactly k + 1 frames.
    bool EndsAfterClosing(const std::string& text) const
    {
        const Ext length = perTurn_ * static_cast<Ext>(ReadField(text));
        return !(length < afterK_) && length < afterNext_;
    }

    // The turns at which the arc of k and of k + 1 frames is reached, about.
    mpq_class LowTurns() const { return mpq_class(afterK_) / ExactValue(perTurn_); }
    mpq_class HighTurns() const { return mpq_class(afterNext_) / ExactValue(perTurn_); }

private:
    static mpq_class ExactValue(Ext v)
    {
        int exponent = 0;
        const Ext fraction = std::frexp(v, &exponent);  // in [0.5, 1): 64 bits make it whole
        const uint64_t mantissa = static_cast<uint64_t>(std::ldexp(fraction, 64));
        mpq_class q(mpz_class(static_cast<unsigned long>(mantissa)));
        if (exponent >= 64) q *= mpq_class(mpz_class(1) << static_cast<mp_bitcnt_t>(exponent - 64));
        else q /= mpq_class(mpz_class(1) << static_cast<mp_bitcnt_t>(64 - exponent));
        return q;
    }

    Ext perTurn_;
    double afterK_ = 0, afterNext_ = 0;
};

// The shortest decimal whose turns end the animation after the closing frame: at each number
// of decimal places, the candidates in the window [LowTurns, HighTurns], nearest its middle
// first. The window is only approximate (the product and the reader round), so its edges are
// tried by the end test itself. Nothing when no decimal within the places tried does.
std::optional<std::string> ShortestClosingText(const EndTest& test)
{
    constexpr int kMaxPlaces = 30;
    constexpr long kTriedPerPlace = 16;
    const mpq_class low = test.LowTurns(), high = test.HighTurns();
    const mpq_class middle = (low + high) / 2;
    const auto floorOf = [](const mpq_class& q) {
        mpz_class f;
        mpz_fdiv_q(f.get_mpz_t(), q.get_num_mpz_t(), q.get_den_mpz_t());
        return f;
    };
    mpz_class power = 1;
    for (int places = 0; places <= kMaxPlaces; ++places, power *= 10) {
        const mpz_class first = floorOf(low * power), last = floorOf(high * power) + 1;
        const mpz_class centre = floorOf(middle * power);
        // Offsets 0, +1, -1, +2, -2, ... from the middle.
        for (long i = 0; i < kTriedPerPlace; ++i) {
            const long offset = i % 2 == 1 ? (i + 1) / 2 : -(i / 2);
            const mpz_class candidate = centre + offset;
            if (candidate < first || candidate > last || candidate <= 0) continue;
            const std::string text = *ExactDecimal(TimesPowerOfTen(candidate, -places));
            if (test.EndsAfterClosing(text)) return text;
        }
    }
    return std::nullopt;
}

} // namespace

ClosingTurns FindClosingTurns(const FieldTexts& fields, const Mechanism& mechanism)
{
    try {
        return Compute(fields, mechanism);
    } catch (const CannotTell& e) {
        ClosingTurns result;
        result.reason = e.reason;
        return result;
    }
}

std::string ClosingLine(const ClosingTurns& closing)
{
    switch (closing.kind) {
    case ClosingTurns::Kind::Closes:
        return "closes " + closing.turns.get_str() + (closing.turns == 1 ? " turn " : " turns ") +
               closing.frames.get_str() + (closing.frames == 1 ? " frame" : " frames");
    case ClosingTurns::Kind::NotWithinLimit:
        return "does not close within " + std::to_string(kClosingTurnLimit) + " turns";
    case ClosingTurns::Kind::CannotTell:
        break;
    }
    return "cannot tell: " + closing.reason;
}

std::string ClosingTooltip(const ClosingTurns& closing)
{
    switch (closing.kind) {
    case ClosingTurns::Kind::Closes:
        return "The figure closes after " + closing.turns.get_str()
            + (closing.turns == 1 ? " turn (" : " turns (") + closing.frames.get_str() + " frames).";
    case ClosingTurns::Kind::NotWithinLimit:
        return "The figure does not close within " + std::to_string(kClosingTurnLimit) + " turns.";
    case ClosingTurns::Kind::CannotTell:
        break;
    }
    return "Cannot tell when the figure closes: " + closing.reason + ".";
}

std::string ClosingFileStem(const ClosingTurns& closing)
{
    if (closing.kind != ClosingTurns::Kind::Closes) return "rollograph";
    std::string turns = closing.turns.get_str();
    std::replace(turns.begin(), turns.end(), '/', '-');
    return "rollograph-" + turns + (closing.turns == 1 ? "-turn" : "-turns");
}

std::optional<std::string> TurnsFieldText(const ClosingTurns& closing)
{
    if (closing.kind != ClosingTurns::Kind::Closes || closing.course == 0) return std::nullopt;
    const std::string sign = closing.course < 0 ? "-" : "";
    std::optional<std::string> exact = ExactDecimal(closing.turns);
    if (!exact) exact = ShortestTextReadingBack(NearestDouble(closing.turns), PlainDecimal);
    // Over long sums the rounding of each addition can move the frame count by many frames:
    // beyond the limit the exact turns may draw too few or too many, and are not checked.
    if (closing.frames >= kClosingTextFrameLimit) return sign + *exact;
    const EndTest test(closing.course, closing.frames.get_si());
    if (test.EndsAfterClosing(*exact)) return sign + *exact;
    if (std::optional<std::string> text = ShortestClosingText(test)) return sign + *text;
    return sign + *exact;
}

} // namespace rollograph
