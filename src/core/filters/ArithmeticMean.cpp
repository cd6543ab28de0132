#include "filters/ArithmeticMean.h"

#include "filters/GreyRows.h"
#include "frame/Error.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace valto {
namespace {

using Byte = std::uint8_t;

// The masks drawn row by row, "1" taken and "." not.
// clang-format off
constexpr std::string_view MaskPictures[6] = {
    ".1.1." "1...1" "..1.." "1...1" ".1.1.",
    "..1.." "..1.." "11111" "..1.." "..1..",
    ".111." "1...1" "1.1.1" "1...1" ".111.",
    "1...1" ".1.1." "..1.." ".1.1." "1...1",
    ".1.1." "1.1.1" ".111." "1.1.1" ".1.1.",
    "..1.." ".111." "11111" ".111." "..1..",
};
// clang-format on

bool ZeroOneMask(const Mask5x5& mask)
{
    for (const float m : mask)
        if (m != 0.0f && m != 1.0f)
            return false;
    return true;
}

// A 0/1 mask sums whole grey values, which single precision holds exactly,
// so the sum is kept as an integer; for every sum 0..25 x 255, truncating
// s x 0.04 gives s / 25.
class ZeroOneRows {
public:
    ZeroOneRows(const Mask5x5& mask, int width) : sum_(static_cast<std::size_t>(width))
    {
        for (int k = 0; k < 25; ++k)
            if (mask[k] == 1.0f)
                taken_.push_back(k);
    }

    void Row(const GreyRowWindow& grey, int width, Byte* out)
    {
        std::uint16_t* sum = sum_.data();
        if (taken_.empty()) {
            for (int x = 0; x < width; ++x)
                out[x] = 0;
            return;
        }
        // Each taken position adds one shifted row; the order of whole sums does not matter.
        const Byte* first = grey.Row(taken_[0] / 5 - 2) + (taken_[0] % 5 - 2);
        for (int x = 0; x < width; ++x)
            sum[x] = first[x];
        for (std::size_t i = 1; i < taken_.size(); ++i) {
            const Byte* term = grey.Row(taken_[i] / 5 - 2) + (taken_[i] % 5 - 2);
            for (int x = 0; x < width; ++x)
                sum[x] = static_cast<std::uint16_t>(sum[x] + term[x]);
        }
        for (int x = 0; x < width; ++x)
            out[x] = static_cast<Byte>(sum[x] / 25);
    }

private:
    std::vector<int> taken_;
    std::vector<std::uint16_t> sum_;
};

// Any other mask: the centre first, then the other positions in row order,
// each partial sum rounded to single precision with the product kept exact.
Byte WeightedAt(const GreyRowWindow& grey, int x, const Mask5x5& mask)
{
    float s = static_cast<float>(grey.Row(0)[x]) * mask[12];
    for (int k = 0; k < 25; ++k) {
        if (k == 12)
            continue;
        const Byte g = grey.Row(k / 5 - 2)[x + k % 5 - 2];
        s = static_cast<float>(static_cast<double>(g) * static_cast<double>(mask[k]) + static_cast<double>(s));
    }
    const double value = static_cast<double>(s) * 0.04;
    if (!(value > 0.0))
        return 0;
    return value >= 255.0 ? Byte{255} : static_cast<Byte>(value);
}

}  // namespace

Mask5x5 ArithmeticMask(int variant)
{
    if (variant < 1 || variant > 6)
        throw Error("ArithmeticMask: variant " + std::to_string(variant) + " is outside 1..6");
    Mask5x5 mask{};
    const std::string_view picture = MaskPictures[variant - 1];
    for (int k = 0; k < 25; ++k)
        mask[k] = picture[k] == '1' ? 1.0f : 0.0f;
    return mask;
}

void MaskedMean5x5(const Picture& source, Picture& result, const Mask5x5& mask, OperationContext& ctx)
{
    MatchSize(source, result);
    if (source.Empty())
        return;
    const int width = source.Width();
    // Missing neighbours read as 0, which adds nothing: the same as leaving them out.
    GreyRowWindow grey(source, 2, 2, 0);
    std::vector<Byte> out(static_cast<std::size_t>(width));
    const bool zeroOne = ZeroOneMask(mask);
    ZeroOneRows zeroOneRows(mask, zeroOne ? width : 0);
    for (int y = 0; y < source.Height(); ++y) {
        grey.MoveTo(y);
        if (zeroOne) {
            zeroOneRows.Row(grey, width, out.data());
        } else {
            for (int x = 0; x < width; ++x)
                out[x] = WeightedAt(grey, x, mask);
        }
        WriteGreyRow(out.data(), result, y);
        ctx.Step();
    }
}

void ArithmeticMean1(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(1), ctx);
}

void ArithmeticMean2(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(2), ctx);
}

void ArithmeticMean3(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(3), ctx);
}

void ArithmeticMean4(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(4), ctx);
}

void ArithmeticMean5(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(5), ctx);
}

void ArithmeticMean6(const Picture& source, Picture& result, effectsdata&, OperationContext& ctx)
{
    MaskedMean5x5(source, result, ArithmeticMask(6), ctx);
}

}  // namespace valto
