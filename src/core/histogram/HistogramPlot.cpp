#include "histogram/HistogramPlot.h"

#include <charconv>
#include <cmath>
#include <cstdlib>

namespace valto {

float DisplayMaximum(const GreyHistogram& h)
{
    float maximum = -9999.99f;
    for (const float bin : h.bins)
        if (bin > maximum)
            maximum = bin;
    return maximum == 0.0f ? 1.0f : maximum;
}

int BarHeight(float bin, float displayMaximum)
{
    // In double the product 200 x bin is exact, so the largest bin gives
    // exactly 200 and not 199.99998.
    return static_cast<int>(PlotHeight * static_cast<double>(bin) / static_cast<double>(displayMaximum));
}

namespace {

// Drops trailing zeros of a fraction, and the point when nothing follows it.
void TrimFraction(std::string& digits)
{
    if (digits.find('.') == std::string::npos)
        return;
    while (digits.back() == '0')
        digits.pop_back();
    if (digits.back() == '.')
        digits.pop_back();
}

}  // namespace

std::string GeneralThreeDigits(double value)
{
    if (value == 0.0 || !std::isfinite(value))
        return value == 0.0 ? "0" : (std::isnan(value) ? "NAN" : (value > 0 ? "INF" : "-INF"));
    // Scientific form with two decimals rounds to three significant digits
    // and tells the decimal exponent; to_chars writes it whatever the locale.
    char buffer[32];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 2);
    if (ec != std::errc())
        return "0";
    const std::string text(buffer, end);  // d.dde[+-]xx
    const std::string digits = {text[0], text[2], text[3]};
    const int exponent = std::atoi(text.c_str() + 5);
    const std::string sign = value < 0 ? "-" : "";

    std::string mantissa = std::string(1, digits[0]) + "." + digits.substr(1);
    TrimFraction(mantissa);
    const std::string scientific = sign + mantissa + "E" + std::to_string(exponent);

    std::string fixed;
    if (exponent >= 2) {
        fixed = digits + std::string(static_cast<std::size_t>(exponent - 2), '0');
    } else if (exponent >= 0) {
        fixed = digits.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                digits.substr(static_cast<std::size_t>(exponent + 1));
        TrimFraction(fixed);
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
        TrimFraction(fixed);
    }
    // The exponent form only for exponents below -4 or of three digits and
    // more, the rule of the parameter dialog's general notation; it is the
    // shorter form there.
    return exponent < -4 || exponent >= 3 ? scientific : sign + fixed;
}

std::string MaximumLabel(const GreyHistogram& h)
{
    return GeneralThreeDigits(DisplayMaximum(h));
}

std::optional<MouseReadout> HistogramReadout(const GreyHistogram& h, int x, int y)
{
    if (x < PlotLeft || x > PlotLeft + PlotWidth || y < PlotBaseline - PlotHeight || y > PlotBaseline)
        return std::nullopt;
    const double probability = (PlotBaseline - y) * static_cast<double>(DisplayMaximum(h)) / PlotHeight;
    MouseReadout readout;
    readout.x = "X: " + std::to_string(x - PlotLeft);
    readout.y = "Y: " + GeneralThreeDigits(probability);
    return readout;
}

}  // namespace valto
