#pragma once
// The fields of an unlock record as the panels and the dialog read them.

#include <cstddef>
#include <string>

// Field n (from 0) of a "##"-separated record; "" past its end.
std::string zmRecordField(const std::string& record, size_t n);
