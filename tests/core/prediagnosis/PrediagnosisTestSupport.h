#pragma once

// The symptom boxes of a test case, named as on the form.
#include "prediagnosis/Symptoms.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string_view>

namespace valto {

inline SymptomChecks Ticked(std::initializer_list<std::string_view> boxes)
{
    SymptomChecks checks;
    for (const std::string_view box : boxes) {
        bool SymptomChecks::*member = SymptomOfControl(box);
        EXPECT_NE(member, nullptr) << box << " is not a box the rules read";
        if (member)
            checks.*member = true;
    }
    return checks;
}

}  // namespace valto
