// Names for the rows of a table of cases run with TEST_P: each row carries a
// `name`, and GoogleTest takes letters, digits and '_' only, so anything else
// becomes '_'. A row without a name, or two rows of one name, fail at start.
#pragma once

#include <gtest/gtest.h>

#include <string>

template <typename Row>
std::string RowName(const testing::TestParamInfo<Row>& info) {
    std::string out = info.param.name;
    for (char& c : out)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) c = '_';
    return out;
}
