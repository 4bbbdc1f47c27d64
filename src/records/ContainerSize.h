#pragma once

#include <QStringView>

// The container size code of a cache: 0 none given, 1 micro, 2 small,
// 3 regular, 4 large, 5 other.
namespace ContainerSize {

// The code of a container word as files and pages name it ("Micro",
// "small", ...), compared without regard to case; any other word gives 0.
int codeOfWord(QStringView word);

}  // namespace ContainerSize
