// The sixteen standard colours every colour table holds, written out by hand so that the tests
// check the program's own table against an independent copy.
#pragma once

#include <map>

#include "platform/color_table.h"

namespace tornello::test {

inline const std::map<int, RgbQuad> kStandardColors = {
    {0, Rgb(0, 0, 0)},         {1, Rgb(128, 0, 0)},     {2, Rgb(0, 128, 0)},
    {3, Rgb(128, 128, 0)},     {4, Rgb(0, 0, 128)},     {5, Rgb(128, 0, 128)},
    {6, Rgb(0, 128, 128)},     {7, Rgb(192, 192, 192)}, {248, Rgb(128, 128, 128)},
    {249, Rgb(255, 0, 0)},     {250, Rgb(0, 255, 0)},   {251, Rgb(255, 255, 0)},
    {252, Rgb(0, 0, 255)},     {253, Rgb(255, 0, 255)}, {254, Rgb(0, 255, 255)},
    {255, Rgb(255, 255, 255)},
};

}  // namespace tornello::test
