// libFuzzer target for the structuring-element reader: any bytes either
// decode into an element of 1..30 x 1..30 cells with its origin inside and
// holding 0, which encodes back to the same bytes but for the origin cell,
// or throw valto::Error; never anything worse. Built with clang and
// -DVALTO_BUILD_FUZZ=ON (target valto_element_fuzz); run it with the seeds,
// e.g. ./valto_element_fuzz -max_total_time=60 -max_len=1000 tests/fuzz/ee-seeds/
#include "frame/Error.h"
#include "morphology/ElementFile.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    try {
        const valto::StructuringElement element = valto::DecodeElement(std::span(data, size), "fuzz.EE");
        const int w = element.Width();
        const int h = element.Height();
        if (w < 1 || w > 30 || h < 1 || h > 30 || element.OriginX() >= w || element.OriginY() >= h ||
            element.Cell(element.OriginX(), element.OriginY()) != 0)
            __builtin_trap();
        std::vector<std::uint8_t> again = valto::EncodeElement(element);
        const std::size_t origin = 4 + static_cast<std::size_t>(element.OriginY() * w + element.OriginX());
        if (again.size() != size)
            __builtin_trap();
        again[origin] = data[origin];
        for (std::size_t i = 0; i < size; ++i)
            if (again[i] != data[i])
                __builtin_trap();
    } catch (const valto::Error&) {
    }
    return 0;
}
